#pragma once
// The graph profile "profile.prf" in the analysis folder: the look of a trend window's trend
// chart and bar graph (colours, header and footer, axis titles and scales, channel and marker
// line styles, legend, bar arrangement) with its scale mode, display form and side panel, as
// sections of key=value lines. One file serves every window; the last Save wins.
//
// Save writes every key (a key already in the file is replaced in place, other lines stay) and
// answers false when the file cannot be written. Load only reads: a missing file or key changes
// nothing of what it stands for; a value that does not fit its key (not a number, a colour
// without three parts of 0..255, a flag other than True or False, a number beyond the range of
// its setting) refuses the whole file with a message naming the section, key and value, and the
// window stays as it was.

#include <QString>
#include <cstdint>

class TrendWindowApi;

namespace appearance {

class Profile {
public:
    // The file in the analysis folder (folder 4).
    Profile();
    // A file elsewhere (tests, other tools).
    explicit Profile(QString path);

    QString path() const { return m_path; }
    bool Save(TrendWindowApi& window) const;
    // False when the file was missing or refused.
    bool Load(TrendWindowApi& window) const;

    // "r,g,b" of a colour and back; nothing for a text that is not three numbers of 0..255.
    static QString ColorToRgbText(uint32_t colour);
    static bool RgbTextToColor(const QString& text, uint32_t& colour);

private:
    QString m_path;
};

} // namespace appearance
