// Typed numbers and the numeric templates: any line parses or is refused without harm,
// and every value, NaN and infinity included, fills its template's field exactly unless
// it is too large for it (then "%" and the whole number, as the field rule says).
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "core/numfmt.h"
#include "fuzz_support.h"

namespace {

constexpr std::string_view Templates[] = {tmpl::Money,  tmpl::Money6, tmpl::Dollars, tmpl::Whole4,
                                          tmpl::Whole5, tmpl::Ratio,  tmpl::Money5,  tmpl::Dollars5};

void CheckFormats(double value) {
  for (std::string_view t : Templates) {
    std::string shown = FormatWithTemplate(t, value);
    bool overflow = shown.find('%') != std::string::npos;
    Expect(overflow ? std::isfinite(value) && shown.size() > t.size() : shown.size() == t.size());
  }
  Expect(!FreeFormat(static_cast<float>(value)).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  if (std::optional<double> v = ParseNumber(line)) {
    Expect(std::isfinite(*v));
    CheckFormats(*v);
    Expect(std::isfinite(RoundHalfEven(*v)));
  }
  if (size >= 8) {
    double bits;
    std::memcpy(&bits, data, sizeof bits);
    CheckFormats(bits);
  }
  if (size >= 4) {
    float single;
    std::memcpy(&single, data, sizeof single);
    Expect(!FreeFormat(single).empty());
    CheckFormats(single);
  }
  Expect(FormatStringField(tmpl::String13, line).size() == tmpl::String13.size());
  return 0;
}
