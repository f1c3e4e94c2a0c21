#pragma once
// The address book's record: the fields of a person in table order with
// their kinds, so that the database, the list's column menu and the person
// editor all walk one table (their captions are language texts of the
// person editor, one per field in this order).

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorix::client {

enum class PersonFieldKind { Text, Memo, Date };
enum class PersonGroup { Person, Home, Work, Family };

struct PersonField {
    std::string_view name;  // column of `peoples`
    PersonFieldKind kind;
    PersonGroup group;
    int size = 0;  // declared length of a text field; the database does not cut
};

// Every field of `peoples` after `n`, in table order. The first three are
// the family name, given name and patronymic the list shows.
std::span<const PersonField> PersonFields();
// Position of a field in PersonFields(), or -1.
int PersonFieldIndex(std::string_view name);

struct Person {
    std::int64_t n = 0;  // 0 until stored
    // One value per PersonFields(); dates as "yyyy-MM-dd" or empty.
    std::vector<QString> values = std::vector<QString>(PersonFields().size());

    QString Value(std::string_view field) const;
    void Set(std::string_view field, const QString& value);
};

// A date as the person editor takes it: "dd.mm.yyyy" or "yyyy-mm-dd";
// an empty text is no date; nullopt when the text is not a date.
std::optional<QDate> ParseBookDate(const QString& text, bool& empty);
// The stored "yyyy-MM-dd" as the editor shows it ("dd.MM.yyyy").
QString ShowBookDate(const QString& stored);

}  // namespace quorix::client
