// The address book's field table and its date texts.

#include "client/tools/organizer_people.h"

namespace quorix::client {

namespace {

using K = PersonFieldKind;
using G = PersonGroup;

constexpr PersonField kFields[] = {
    {"F", "Family name", K::Text, G::Person, 36},
    {"I", "Given name", K::Text, G::Person, 36},
    {"O", "Patronymic", K::Text, G::Person, 36},
    {"nickname", "Nickname", K::Text, G::Person, 20},
    {"mob_tel", "Mobile phone", K::Text, G::Person, 20},
    {"birthday", "Birthday", K::Date, G::Person},
    {"emails", "E-mails", K::Memo, G::Person},
    {"comment", "Comment", K::Memo, G::Person},
    {"home_tel", "Home phone", K::Text, G::Home, 20},
    {"home_country", "Country", K::Text, G::Home, 20},
    {"home_region", "Region", K::Text, G::Home, 20},
    {"home_postindex", "Post index", K::Text, G::Home, 20},
    {"home_city", "City", K::Text, G::Home, 20},
    {"home_address", "Address", K::Text, G::Home, 20},
    {"home_website", "Web site", K::Text, G::Home, 20},
    {"work_organization", "Organization", K::Text, G::Work, 20},
    {"work_tel", "Work phone", K::Text, G::Work, 20},
    {"work_country", "Country", K::Text, G::Work, 20},
    {"work_region", "Region", K::Text, G::Work, 20},
    {"work_postindex", "Post index", K::Text, G::Work, 20},
    {"work_city", "City", K::Text, G::Work, 20},
    {"work_address", "Address", K::Text, G::Work, 20},
    {"work_post", "Position", K::Text, G::Work, 20},
    {"work_otdel", "Department", K::Text, G::Work, 20},
    {"work_room", "Room", K::Text, G::Work, 20},
    {"work_webpage", "Web page", K::Text, G::Work, 20},
    {"private_suprug", "Spouse", K::Text, G::Family, 20},
    {"private_childs", "Children", K::Memo, G::Family},
    {"private_weddingdate", "Wedding date", K::Date, G::Family},
};

constexpr const char* kStoredDateFormat = "yyyy-MM-dd";
constexpr const char* kShownDateFormat = "dd.MM.yyyy";

}  // namespace

std::span<const PersonField> PersonFields() { return kFields; }

int PersonFieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i].name == name) return static_cast<int>(i);
    return -1;
}

QString Person::Value(std::string_view field) const {
    const int i = PersonFieldIndex(field);
    return i < 0 || i >= static_cast<int>(values.size()) ? QString() : values[i];
}

void Person::Set(std::string_view field, const QString& value) {
    const int i = PersonFieldIndex(field);
    if (i < 0) return;
    if (values.size() < PersonFields().size()) values.resize(PersonFields().size());
    values[i] = value;
}

std::optional<QDate> ParseBookDate(const QString& text, bool& empty) {
    const QString trimmed = text.trimmed();
    empty = trimmed.isEmpty();
    if (empty) return std::nullopt;
    for (const char* format : {kShownDateFormat, "d.M.yyyy", kStoredDateFormat}) {
        const QDate date = QDate::fromString(trimmed, QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

QString ShowBookDate(const QString& stored) {
    const QDate date = QDate::fromString(stored, QString::fromLatin1(kStoredDateFormat));
    return date.isValid() ? date.toString(QString::fromLatin1(kShownDateFormat)) : stored;
}

}  // namespace quorix::client
