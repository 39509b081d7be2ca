#pragma once
// The windows name the fonts they were designed with; these map them to the
// IPA fonts of the same metrics so that pixel geometry holds.

namespace lw {

void InstallFontSubstitutions();

}  // namespace lw
