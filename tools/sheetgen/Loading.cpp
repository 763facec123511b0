// The library's loading animation: "Loading" with one to three dots filling in.
#include "Sheets.hpp"
#include "artkit/Type.hpp"

using namespace art;

SheetSpec loadingSheet() {
    SheetSpec s = sheet("NKContentLoading-sheet", "nkquarnlibrary/NKAssets/NKContentLoading", 86, 110);
    for (int i = 0; i < 4; ++i) {
        FrameSpec f = untrimmed("loading" + std::to_string(i + 1), 86, 26,
                                [i](cairo_t* cr, double w, double h) {
                                    label(cr, "Loading", w * 0.42, h / 2, 18, ink::cream, 1.5);
                                    for (int d = 0; d < 3; ++d) {
                                        ellipse(cr, w * 0.78 + d * 6, h * 0.68, 2.2, 2.2);
                                        if (d < i) shade(cr, ink::cream, 1);
                                        else fill(cr, ink::outline.withAlpha(0.35));
                                    }
                                });
        f.at = Rect{0, 28 * i, 86, 26};
        s.frames.push_back(f);
    }
    return s;
}
