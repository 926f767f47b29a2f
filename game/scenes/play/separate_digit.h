// Numbers on the play screens are rows of digit pictures, one per decimal
// place. SeparateDigit splits a whole number into its thousands, hundreds,
// tens and ones and names the frame that shows each place at a given size.
#pragma once
#include <cstdint>
#include <string>

namespace tindrakel {

// The size of the digit pictures: "num%d.png", "num%d_2x.png", "num%d_05x.png".
// Any value other than Normal and Double selects the half size.
enum class Scale : int32_t { Normal = 0, Double = 1, Half = 2 };

class SeparateDigit {
 public:
  // Numbers below 10 (zero and negative ones included) go whole into the
  // ones place; the thousands place keeps the full quotient by 1000.
  explicit SeparateDigit(int number);

  std::string getOrder1000ImgName(Scale scale) const { return imageName(order1000, scale); }
  std::string getOrder100ImgName(Scale scale) const { return imageName(order100, scale); }
  std::string getOrder10ImgName(Scale scale) const { return imageName(order10, scale); }
  std::string getOrder1ImgName(Scale scale) const { return imageName(order1, scale); }

  int32_t getNumber() const { return number; }
  int32_t getOrder1000() const { return order1000; }
  int32_t getOrder100() const { return order100; }
  int32_t getOrder10() const { return order10; }
  int32_t getOrder1() const { return order1; }

 private:
  // For the numbers the screens show (0 to 9999) the name fits the string's
  // inline buffer, so naming a digit in a frame update allocates nothing.
  static std::string imageName(int32_t digit, Scale scale);

  int32_t number;
  int32_t order1000 = 0;
  int32_t order100 = 0;
  int32_t order10 = 0;
  int32_t order1 = 0;
};

}  // namespace tindrakel
