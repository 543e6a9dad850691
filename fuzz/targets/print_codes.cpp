// The header and footer code language of printed pages: the input (UTF-8) parsed into tokens and
// laid out as a header and as a footer pass on a page that is only measured.
#include "FuzzSupport.h"

#include "printing/HeaderFooter.h"

#include <QCoreApplication>

FUZZ_TARGET(print_codes)
{
    // The font cache lets go of fonts no longer used from a timer, as the program's event loop
    // runs it between prints; without it every font name an input tries would stay for good.
    static unsigned runs = 0;
    if (++runs % 256 == 0)
        QCoreApplication::processEvents();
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
