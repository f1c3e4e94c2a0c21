// The address book's field table and its date texts.

#include "client/tools/organizer_people.h"

namespace quorix::client {

namespace {

using K = PersonFieldKind;
using G = PersonGroup;

// The order here is the column order of `peoples`: CreatePeopleStatement and PeopleColumns both
// walk it. Changing it makes the column check refuse files created with the old order. The size is
// the VARCHAR length; Date and Memo fields keep 0, and that value is not used.
constexpr PersonField kFields[] = {
    {"F", K::Text, G::Person, 36},
    {"I", K::Text, G::Person, 36},
    {"O", K::Text, G::Person, 36},
    {"nickname", K::Text, G::Person, 20},
    {"mob_tel", K::Text, G::Person, 20},
    {"birthday", K::Date, G::Person},
    {"emails", K::Memo, G::Person},
    {"comment", K::Memo, G::Person},
    {"home_tel", K::Text, G::Home, 20},
    {"home_country", K::Text, G::Home, 20},
    {"home_region", K::Text, G::Home, 20},
    {"home_postindex", K::Text, G::Home, 20},
    {"home_city", K::Text, G::Home, 20},
    {"home_address", K::Text, G::Home, 20},
    {"home_website", K::Text, G::Home, 20},
    {"work_organization", K::Text, G::Work, 20},
    {"work_tel", K::Text, G::Work, 20},
    {"work_country", K::Text, G::Work, 20},
    {"work_region", K::Text, G::Work, 20},
    {"work_postindex", K::Text, G::Work, 20},
    {"work_city", K::Text, G::Work, 20},
    {"work_address", K::Text, G::Work, 20},
    {"work_post", K::Text, G::Work, 20},
    {"work_otdel", K::Text, G::Work, 20},
    {"work_room", K::Text, G::Work, 20},
    {"work_webpage", K::Text, G::Work, 20},
    {"private_suprug", K::Text, G::Family, 20},
    {"private_childs", K::Memo, G::Family},
    {"private_weddingdate", K::Date, G::Family},
};

constexpr const char* kStoredDateFormat = "yyyy-MM-dd";
constexpr const char* kShownDateFormat = "dd.MM.yyyy";

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const PersonField> PersonFields() { return kFields; }

// A linear search by exact name. For example, "F" gives 0, "birthday" gives 5, and an unknown name
// gives -1.
int PersonFieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i].name == name) return static_cast<int>(i);
    return -1;
}

QString Person::Value(std::string_view field) const {
    const int i = PersonFieldIndex(field);
    // An unknown field, or a values list shorter than the table, gives a null QString.
    return i < 0 || i >= static_cast<int>(values.size()) ? QString() : values[i];
}

void Person::Set(std::string_view field, const QString& value) {
    const int i = PersonFieldIndex(field);
    // A name that is not in the table is ignored.
    if (i < 0) return;
    // A short values list grows to one entry per field before the write, so any valid index fits.
    if (values.size() < PersonFields().size()) values.resize(PersonFields().size());
    values[i] = value;
}

std::optional<QDate> ParseBookDate(const QString& text, bool& empty) {
    const QString trimmed = text.trimmed();
    // empty is set on every call, so callers can tell a blank field (nullopt with empty true) from
    // a text that is not a date (nullopt with empty false).
    empty = trimmed.isEmpty();
    if (empty) return std::nullopt;
    // The formats are tried in order: "05.03.1990" matches the first, "5.3.1990" the second and
    // "1990-03-05" the third. A date that does not exist, such as "31.02.2000", matches none.
    for (const char* format : {kShownDateFormat, "d.M.yyyy", kStoredDateFormat}) {
        const QDate date = QDate::fromString(trimmed, QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

QString ShowBookDate(const QString& stored) {
    const QDate date = QDate::fromString(stored, QString::fromLatin1(kStoredDateFormat));
    // "1990-03-05" is shown as "05.03.1990". Any text that does not parse, including an empty one,
    // is returned as stored.
    return date.isValid() ? date.toString(QString::fromLatin1(kShownDateFormat)) : stored;
}

}  // namespace quorix::client
