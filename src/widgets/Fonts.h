#pragma once
// The windows name the fonts they were designed with; these map them to the
// IPA fonts of the same build so that pixel geometry holds. IPAGothic has the
// fixed face's metrics; IPAPGothic draws kana and kanji as designed but Latin
// letters and digits wider (8 px instead of 6 at 12 px), so the windows
// tighten or swap the face where numbers fill a designed width.

class QFont;

namespace lw {

void InstallFontSubstitutions();

// The fixed-pitch face at base's size, for numbers in fields sized for the
// designed proportional face: both designed faces draw a digit half an em
// wide, but IPAPGothic draws it wider, and "2024" no longer fits its field.
QFont DigitFont(const QFont& base);

}  // namespace lw
