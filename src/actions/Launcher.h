#pragma once

// Starting other programs and handing addresses to the desktop. Each answers with a launch code:
// above 32 when the program started, otherwise the code whose error text ShellExecError gives.
#include <QString>
#include <QUrl>

namespace cardix {

inline constexpr int kProgramStarted = 33;
inline constexpr int kAddressOpened = 42;
// A program that exists and may be run but that the system refuses to start (not a program it
// knows how to run, such as a script without its "#!" line).
inline constexpr int kLaunchBadFormat = 11;

// Starts a command line (split as a shell would split words and quotes; "~/" before the program
// is the home folder), detached: nothing waits for it. An empty line or a missing program gives
// kLaunchNotFound, a file that may not be run (or a folder) kLaunchAccessDenied.
int StartCommandLine(const QString& commandLine);

// Opens an address with the desktop's program for its scheme (mailto:, http:, tel: ...);
// kLaunchNoAssociation when the desktop has no way to open it.
int OpenAddress(const QUrl& address);

// The tel: address of a dial string: characters a URL cannot hold are percent-encoded, so that
// the handler decodes the dial string exactly as stored (commas, spaces, brackets included).
QUrl TelAddress(const QString& dialString);

// Hands a call to the telephony program: with no dialer command, the desktop's handler of tel:
// addresses; else the dialer command, started with the dial string in place of "%n" or, without
// "%n", as its last argument, and the called party in place of "%p". The dial string and the
// party are cut to 255 characters. Nothing waits for the call.
int PlaceCall(const QString& dialString, const QString& party, const QString& dialerCommand);

}  // namespace cardix
