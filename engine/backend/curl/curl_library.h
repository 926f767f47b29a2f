// libcurl's functions, found in libcurl when the first transfer starts (see
// engine/backend/shared_library.h): the program does not load libcurl and its
// TLS chain until it talks to a server.
#pragma once
#include <curl/curl.h>

namespace engine {

#define TK_CURL_FUNCTIONS(X)                     \
  X(globalInit, curl_global_init)                \
  X(easyInit, curl_easy_init)                    \
  X(easyCleanup, curl_easy_cleanup)              \
  X(easySetopt, curl_easy_setopt)                \
  X(easyGetinfo, curl_easy_getinfo)              \
  X(easyStrerror, curl_easy_strerror)            \
  X(multiInit, curl_multi_init)                  \
  X(multiCleanup, curl_multi_cleanup)            \
  X(multiAddHandle, curl_multi_add_handle)       \
  X(multiRemoveHandle, curl_multi_remove_handle) \
  X(multiPerform, curl_multi_perform)            \
  X(multiInfoRead, curl_multi_info_read)         \
  X(multiPoll, curl_multi_poll)                  \
  X(multiWakeup, curl_multi_wakeup)

struct CurlLibrary {
#define TK_CURL_MEMBER(member, function) decltype(&function) member = nullptr;
  TK_CURL_FUNCTIONS(TK_CURL_MEMBER)
#undef TK_CURL_MEMBER
};

// libcurl, opened and initialised on the first call from any thread; null
// (after one log line) when it cannot be opened, so every transfer fails.
const CurlLibrary* curlLibrary();

}  // namespace engine
