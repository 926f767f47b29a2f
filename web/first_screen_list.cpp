// Prints, one a line, the pictures the first screen can show before the
// player's first tap (game/app/screen_pictures.cpp): the build runs it to
// tell tools/make_site.py which pictures the page fetches before the game
// starts, so the page's list is the game's own.
#include <cstdio>

#include "game/app/screen_pictures.h"

int main() {
  for (const std::string& picture : tindrakel::picturesOfFirstScreen()) std::printf("%s\n", picture.c_str());
  return 0;
}
