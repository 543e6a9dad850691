#pragma once
// Shared helpers of the printing tests: a print environment whose printers print into a PDF
// file of the test's own temporary folder, and readers of that PDF (pdftotext, pdfinfo,
// pdftoppm from poppler-utils).

#include "fixtures/ButtonClicks.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Language.h"
#include "platform/print/Printer.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/sumPrev.h"
#include "workspace/ShellDialog.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>

namespace printtest {

// The PDF printer alone, or the given printers before it; print settings from the defaults; a
// language table whose text n reads "en:n".
class PrintEnv {
public:
    explicit PrintEnv(std::optional<QList<platform::FakePrinter>> printers = QList<platform::FakePrinter>{})
    {
        program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(900));
        TrMdiForm::unload();
        GetLangText(1); // loaded now: a language the test chooses afterwards stays
        platform::setFakePrinters(std::move(printers));
        platform::setPdfOutputPath(pdf());
        etc::InitPrintDefaults();
    }
    ~PrintEnv()
    {
        platform::setPdfOutputPath(QString());
        platform::setFakePrinters(std::nullopt);
        ShellDialog::setModalHook({});
        SPRDprint::setFontChooser({});
        gPrintSettings = PrintSettings{};
        TrMdiForm::unload();
    }
    QString pdf() const { return dir.path() + QStringLiteral("/out.pdf"); }
    fixtures::ScopedProgramFolder program;
    QTemporaryDir dir;
};

// In the open page set-up dialog: the page range chosen on its option button, then the first
// and the last page stepped from the numbers shown to `from` and `to` with the scroll bars'
// arrows (the upper one counts up), as a user sets them.
inline void SetPageRange(SPRDprint& d, int from, int to)
{
    fixtures::ClickOnMark(*d.Option1[2]);
    const int wanted[] = {from, to};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(d.Scr1[size_t(i)]->isEnabled());
        for (int guard = 0; guard < 1000; ++guard) {
            const int shown = d.Label3[size_t(i)]->text().toInt();
            if (shown == wanted[i])
                break;
            const int before = shown;
            fixtures::ClickScrollArrow(*d.Scr1[size_t(i)], wanted[i] > shown);
            ASSERT_NE(d.Label3[size_t(i)]->text().toInt(), before) << "page number " << i << " does not move";
        }
        ASSERT_EQ(d.Label3[size_t(i)]->text().toInt(), wanted[i]);
    }
}

// Opens the page set-up with `open` (a window's page set-up button), lets `choose` act on the
// dialog as the user would and presses OK.
inline void RunPageSetUp(const std::function<void()>& open, const std::function<void(SPRDprint&)>& choose)
{
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        auto* dialog = dynamic_cast<SPRDprint*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        choose(*dialog);
        fixtures::ClickButton(dialog->Command1);
    });
    open();
    modal.reset();
    EXPECT_FALSE(gPrintSettings.Cancelled);
}

// What the print preview shows: its page label and whether its page buttons can be pressed.
struct PreviewLook {
    QString label;
    bool prev = false;
    bool next = false;
    friend bool operator==(const PreviewLook&, const PreviewLook&) = default;
    friend void PrintTo(const PreviewLook& look, std::ostream* out)
    {
        *out << '"' << look.label.toStdString() << "\" previous " << (look.prev ? "on" : "off") << ", next "
             << (look.next ? "on" : "off");
    }
};
inline PreviewLook LookAt(const sumPrev& preview)
{
    return {preview.Label2->text(), preview.back[0]->isEnabled(), preview.back[1]->isEnabled()};
}

inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of page `page` (0: all pages), laid out as on the page.
inline QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

inline int pdfPages(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// Page size in points (width, height).
inline QSizeF pdfPageSize(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Page size:"))) {
            const QStringList parts = line.mid(10).simplified().split(u' ');
            return {parts.value(0).toDouble(), parts.value(2).toDouble()};
        }
    return {};
}

// Page `page` as a picture at `dpi`.
inline QImage pdfImage(const QString& pdf, int page, int dpi = 50)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/p");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// How many pixels of the picture are clearly red.
inline int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100)
                ++count;
        }
    return count;
}

} // namespace printtest
