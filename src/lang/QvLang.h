#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace quavelin {

class TQvMainForm;
class ProfileFile;

// A language file is an initialisation file (read through ProfileFile, UTF-8 when valid, else
// Windows-1252) with the extension ".lng" in a Lng folder of the data folders. Five sections
// carry wording, every key optional:
//
//   Main        hints of the main window's buttons, main-menu captions, Mess1..Mess5
//   Playlist    the playlist window's buttons, menu, labels and caption
//   Config      the options dialog's page buttons, labels, check boxes and caption
//   ComboBoxes  the options dialog's drop-down lists, items each followed by "#"
//   ShortCuts   the shortcut list's descriptions, keyed by their English wording
//
// What a missing key leaves: a text keeps the wording it has; a menu caption loses its "&"
// (its access key) but keeps its words; a drop-down list keeps its items, and so does one whose
// value does not give exactly the built-in count of items, since the options dialog works with
// the selected index.

inline constexpr char kLanguageFolder[] = "Lng";
inline constexpr char kLanguageExtension[] = ".lng";

// How a key's wording is applied, and what it falls back to.
enum class WordingKind {
    Text, // hint, button, label, check box, caption, message: kept when the key is missing
    MenuCaption, // kept without its "&" when the key is missing
    List, // "#"-terminated items; kept unless the value gives the built-in count
    Shortcut, // a shortcut description, keyed by its English wording
};

// One key of a language file, in the order a load reads them.
struct WordingKey
{
    const char *section;
    const char *key;
    WordingKind kind;
    const char *builtin; // the program's own wording; a list's items each followed by "#"
};

// Every key a language file may give, in reading order, with the program's own wording. A
// file that gives each its built-in wording changes nothing.
[[nodiscard]] std::span<const WordingKey> wordingKeys();

// The items of a drop-down list's value: each item is followed by "#"; text after the last
// "#" is ignored, and a value without any "#" gives one empty item.
[[nodiscard]] QStringList splitListValue(const QString &value);

// The caption of a language file's entry in the menu: the name without ".lng", its "&" shown
// as itself rather than as an access-key mark. Nothing for a name the menu does not list (an
// extension other than exactly ".lng", or nothing before it).
[[nodiscard]] std::optional<QString> languageCaption(const QString &fileName);

} // namespace quavelin
