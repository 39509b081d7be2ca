#pragma once
// The program as the desktop knows it, set before any window is made: the
// desktop entry's name (Wayland's app id, and the hint by which docks and
// task switchers match the windows to the entry and its icon), the window
// class that the entry's StartupWMClass names, the window icon, and Qt's own
// texts (Yes/No, the file dialog) in Japanese like the rest.

namespace lw {

// The desktop entry is <kDesktopEntry>.desktop; the session bus name is the same.
inline constexpr const char* kDesktopEntry = "io.github.lineward.Lineward";
// The X11 class of every window (the entry's StartupWMClass).
inline constexpr const char* kWindowClass = "lineward";
// The icon's name in the icon theme (the entry's Icon).
inline constexpr const char* kIconName = "lineward";

void SetDesktopIdentity();

// Loads Qt's Japanese translations (qtbase_ja, from the qt6-translations-l10n
// package); false when they are not installed.
bool InstallQtTranslations();

}  // namespace lw
