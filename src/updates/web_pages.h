#pragma once

#include <QString>
#include <QStringList>

namespace notara {

// A program to run and its arguments, never passed through a shell.
struct ProgramCommand {
    QString program;
    QStringList arguments;
};

// The longest address handed to the browser, in UTF-16 code units; far beyond any real page
// address, far below what a command line holds.
inline constexpr qsizetype kMaxWebAddressLength = 4096;

// Whether `address` may be handed to the browser: an absolute http or https address with a host,
// in strict form, at most kMaxWebAddressLength long. Anything else (a file path, another scheme, a
// leading dash, a blank of any kind: spaces, line and paragraph separators, control and invisible
// format characters such as a zero-width space or a right-to-left override) could make the browser
// launcher run or open something other than the page the address seems to name, so it never
// reaches a command line.
bool isWebPageAddress(const QString& address);

// The command that opens `address` in the system browser: on Windows the URL handler of the
// shell, "rundll32.exe url.dll,FileProtocolHandler <address>"; elsewhere the desktop's opener.
ProgramCommand browserCommand(const QString& address);

// The feedback form for the interface language: the Korean form for "ko", the English one for any
// other code. Both addresses are chosen when the program is built.
QString feedbackFormUrl(const QString& languageCode);

} // namespace notara
