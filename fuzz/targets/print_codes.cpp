// The header and footer code language of printed pages: the input (UTF-8) parsed into tokens and
// laid out as a header and as a footer pass on a page that is only measured.
#include "FuzzSupport.h"

#include "printing/HeaderFooter.h"

FUZZ_TARGET(print_codes)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const HeaderFooterTokens tokens = ParseHeaderFooterText(text);
    PageCanvas canvas;
    canvas.width = 11000;
    canvas.height = 15000;
    canvas.font = HeaderFooterStartFont();
    for (const bool footer : {false, true}) {
        HeaderFooterPass pass;
        pass.text = text;
        pass.tokens = &tokens;
        pass.footer = footer;
        pass.margin = 500;
        pass.inset = 300;
        pass.page = 3;
        pass.pageCount = 12;
        pass.printDate = vb::Date(45296.5);
        RenderHeaderFooterPass(canvas, pass);
    }
    return 0;
}
