#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace quavelin {

// A track line is how the playlist window lists a track, and the only place its name lives:
//
//   CD Track 3  - Intro [4:05]        tracks 1 to 9: "CD Track n", two spaces, "- ", the name
//   CDTrack 12 - Outro [1:01]         tracks 10 on:  "CDTrack n", one space, "- ", the name
//   CD Track 4                        a track without a name: the label alone
//
// The bracket holds the track's length as m:ss (whole seconds, truncated).

// "CD Track n" for n below 10, "CDTrack n" from 10 on: ten characters up to track 99.
[[nodiscard]] QString trackLabel(int n);
// The line of track n named `name`, of `lengthMs` ms.
[[nodiscard]] QString FormatTrackLine(int n, const QString &name, int lengthMs);
// The track number at the start of the line after its label: "CD Track 5  - x" gives 5,
// "CDTrack 12" 12; 0 when no digit follows the label.
[[nodiscard]] int TrackNumberOf(const QString &line);
// The name in the line: what follows the label and the dash, without the bracketed length
// (the last "[" among the line's last nine characters) and without blanks around it. Empty for
// a line of 13 characters or fewer.
[[nodiscard]] QString TrackNameOf(const QString &line);

// The section name of a disc in the disc-information file, from the identity text the device
// reports: the text (up to a NUL, without blanks and control characters around it) read as a
// decimal number and written in upper-case hexadecimal of 32 bits, with leading zeros to one
// digit fewer than the text has ("123456789" gives "075BCD15"). Nothing for an empty text or
// one that is not a decimal number of 32 bits (signed, or unsigned above the signed range).
[[nodiscard]] std::optional<QString> discIdFromIdentity(const QString &identity);
// The same name without its leading zeros, as a cdplayer.ini brought from Windows spells it;
// nothing when the name has none.
[[nodiscard]] std::optional<QString> unpaddedDiscId(const QString &discId);

// The 0-based track indices of an "order" value: every run of decimal digits is one index, any
// other character separates them ("3 0 3" gives 3, 0, 3). A run too long for an int is skipped.
[[nodiscard]] std::vector<int> parseOrder(const QString &value);

} // namespace quavelin
