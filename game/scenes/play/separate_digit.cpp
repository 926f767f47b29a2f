/*
 * The constructor splits the number once and stores its places, from which frame names are built
 * on request.
 */
#include "game/scenes/play/separate_digit.h"

namespace tindrakel {

SeparateDigit::SeparateDigit(int value) : number(value) {
  // 2345 gives 2 thousands, then 345 gives 3 hundreds, and 45 gives 4 and 5. Smaller numbers leave
  // the higher places at zero.
  if (number >= 100) {
    order1000 = number / 1000;
    int rest = number - 1000 * order1000;
    order100 = rest / 100;
    rest -= 100 * order100;
    order10 = rest / 10;
    order1 = rest % 10;
  } else if (number >= 10) {
    order10 = number / 10;
    order1 = number - 10 * order10;
  } else {
    order1 = number;
  }
}

std::string SeparateDigit::imageName(int32_t digit, Scale scale) {
  std::string name = "num";
  name += std::to_string(digit);
  switch (scale) {
    case Scale::Normal:
      name += ".png";
      break;
    case Scale::Double:
      name += "_2x.png";
      break;
    default:
      name += "_05x.png";
      break;
  }
  return name;
}

}  // namespace tindrakel
