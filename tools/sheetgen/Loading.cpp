// The library's loading animation: "Loading" with one to three dots filling in.
#include "Sheets.hpp"
#include "artkit/Type.hpp"

using namespace art;

SheetSpec loadingSheet() {
    SheetSpec s = sheet("NKContentLoading-sheet", "nkquarnlibrary/NKAssets/NKContentLoading", 86, 110);
    for (int i = 0; i < 4; ++i) {
        // The word and its dots are measured and centred as one line, with a
        // clear gap between the word's outline and the first dot's.
        FrameSpec f = untrimmed("loading" + std::to_string(i + 1), 86, 26,
                                [i](cairo_t* cr, double w, double h) {
                                    constexpr double kOutlineWidth = 1.5, kGap = 3, kMargin = 1;
                                    constexpr double kDotRadius = 2.2, kDotOutline = 1, kDotStep = 6;
                                    double dots = 2 * kDotStep + 2 * (kDotRadius + kDotOutline);
                                    // 18 points, or smaller where the line would not fit the frame.
                                    double size = 18, word = labelWidth(cr, "Loading", size, kOutlineWidth);
                                    double room = w - 2 * kMargin - kGap - dots;
                                    if (word > room) {
                                        size *= (room - 2 * kOutlineWidth) / (word - 2 * kOutlineWidth);
                                        word = labelWidth(cr, "Loading", size, kOutlineWidth);
                                    }
                                    double left = (w - (word + kGap + dots)) / 2;
                                    label(cr, "Loading", left + word / 2, h / 2, size, ink::cream, kOutlineWidth);
                                    double firstDot = left + word + kGap + kDotRadius + kDotOutline;
                                    for (int d = 0; d < 3; ++d) {
                                        ellipse(cr, firstDot + d * kDotStep, h * 0.68, kDotRadius, kDotRadius);
                                        if (d < i) shade(cr, ink::cream, kDotOutline);
                                        else fill(cr, ink::outline.withAlpha(0.35));
                                    }
                                });
        f.at = Rect{0, 28 * i, 86, 26};
        s.frames.push_back(f);
    }
    return s;
}
