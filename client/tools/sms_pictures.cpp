/*
 * Supplies the 93 short-message pictures as image bytes, either from a file with a header of
 * lengths followed by the images, or from faces and hearts drawn with QPainter and saved as PNG.
 * ReadPictureFile and MakePictureFile convert between that layout and one byte string per picture.
 * SmsPictures holds the loaded set. Load reads the file, writes the drawn set when the read gives
 * nothing, and fills empty pictures with drawn ones; LoadOnFirstUse defers that until Bytes first
 * asks. Drawing picks a heart or a face for each picture from its name and adds a number badge to
 * every one.
 */
#include "client/tools/sms_pictures.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "common/atomic_file.h"

namespace quorix::client {

namespace {

// Names are in picture order, so picture n is kNames[n - 1], and the drawing picks its shape from
// the name.
constexpr std::array<std::string_view, kSmsPictureCount> kNames{
    "Улыбка", "Срочное", "Ноутбук", "Мобильный телефон", "Книга", "Оладьи", "Художник", "Дед Мороз", "Праздник",
    "Самурай", "Кролик", "Замёрзший смайлик", "Пасхальное яйцо", "Цыплёнок", "Пасха", "Подарок", "Подарок 2",
    "Доктор", "Рентген", "О, нет!!!", "Каратист", "Плохо", "Пирсинг", "Мэн", "Прыгун", "Сумасшедший", "Злой",
    "Смеющийся", "Смеющийся 2", "В кроссовках", "Ужас", "Смеющийся в кроссовках", "Панк", "Очень злой",
    "Очень-очень злой", "Фу, гадость", "Заболевший", "Хари Кришна!", "Танцы в кроссовках", "Мани-мани!!!",
    "Программист", "Синий плакса", "Привет!!!", "Подозрительный", "Тётя доктор", "Ангел", "Удар по голове",
    "Плачущий", "Капитуляция", "Жара", "Хочу спать", "Слёзы ручьями", "Сплю", "Обед!", "В плеере", "Хоккеист",
    "В ванной", "Зима", "Синий и недоверчивый", "Бейсбол", "Нет, ни за что!", "Ужас, как жарко", "Ага!", "Ух ты!",
    "LOVE", "Цветочки", "LOVE 2", "I love you", "LOVE 3", "Воздушный поцелуй", "Амур", "Рыцарь", "LOVE 4", "LOVE 5",
    "Сердечко", "Мячик", "LOVE 6", "Изнемогающий ;-)", "LOVE 7", "LOVE 8", "Изнемогающий 2 ;-)", "LOVE 9", "LOVE 10",
    "Шофёр", "\"Коза Ностра\"", "Дразнилка", "Гипноз", "Пора к дантисту", "Жевательная резинка", "Надо выпить",
    "Упс!", "Хочу чипсов!!!", "Эй!"};

// Reads the four bytes at `at` as a little-endian number, lowest byte first, which is the order
// MakePictureFile writes. The caller must make sure at + 4 bytes exist.
std::uint32_t ReadLength(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

bool IsLovePicture(int n) {
    // n must be 1..93; callers check the range first.
    const std::string_view name = kNames[n - 1];
    return name.starts_with("LOVE") || name == "I love you" || name == "Сердечко" || name == "Воздушный поцелуй" ||
           name == "Амур";
}

// The mood a face shows: the mouth and brows.
enum class Mood { Smile, Laugh, Sad, Angry, Surprised, Sleepy, Neutral };

Mood MoodOf(std::string_view name, int n) {
    auto has = [&](std::string_view word) { return name.find(word) != std::string_view::npos; };
    // The checks run in this order, so a name that matches the words of two moods takes the first:
    // laughing before angry, angry before sad.
    if (has("Смеющ") || has("Ага") || has("Мани")) return Mood::Laugh;
    if (has("Злой") || has("злой") || has("Каратист") || has("Самурай")) return Mood::Angry;
    if (has("Плач") || has("плакса") || has("Слёзы") || has("Плохо") || has("Заболев") || has("Фу")) return Mood::Sad;
    if (has("Ужас") || has("Ух ты") || has("О, нет") || has("Упс") || has("Гипноз")) return Mood::Surprised;
    if (has("спать") || has("Сплю") || has("Изнемог")) return Mood::Sleepy;
    // Names that match nothing alternate by number and rely on the enum order: n = 6 gives 6,
    // Neutral, and n = 7 gives 0, Smile.
    return static_cast<Mood>(n % 3 == 0 ? 6 : 0);
}

void DrawHeart(QPainter& p, QRectF box, QColor colour) {
    QPainterPath heart;
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    // The path starts at the bottom tip and returns there through two curves that meet at the top
    // dip.
    heart.moveTo(x + w / 2, y + h * 0.95);
    heart.cubicTo(x - w * 0.1, y + h * 0.55, x + w * 0.05, y - h * 0.05, x + w / 2, y + h * 0.28);
    heart.cubicTo(x + w * 0.95, y - h * 0.05, x + w * 1.1, y + h * 0.55, x + w / 2, y + h * 0.95);
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour);
    p.drawPath(heart);
}

void DrawFace(QPainter& p, int n, Mood mood) {
    const double size = kSmsPicturePixels;
    // Each picture its own face colour; the blue ones are blue, the frozen one pale.
    QColor face = QColor::fromHsv((40 + n * 23) % 360, 150, 255);
    const std::string_view name = kNames[n - 1];
    // Name colours override the hue set above, which is (40 + 23n) mod 360; picture 5, for
    // example, gets 155.
    if (name.find("Синий") != std::string_view::npos) face = QColor(110, 150, 255);
    if (name.find("Замёрз") != std::string_view::npos || name == "Зима") face = QColor(200, 230, 255);
    if (name.find("Жара") != std::string_view::npos || name.find("жарко") != std::string_view::npos)
        face = QColor(255, 120, 80);
    if (mood == Mood::Smile || mood == Mood::Laugh) face = face.lighter(110);
    const QRectF head(4, 4, size - 8, size - 8);
    // The highlight sits 8 pixels up and to the left of the centre, lighter there and darker
    // towards the rim.
    QRadialGradient shade(head.center() - QPointF(8, 8), size * 0.6);
    shade.setColorAt(0, face.lighter(140));
    shade.setColorAt(1, face.darker(115));
    p.setPen(QPen(QColor(70, 50, 20), 1.5));
    p.setBrush(shade);
    p.drawEllipse(head);

    // Eyes.
    p.setBrush(QColor(30, 30, 30));
    p.setPen(Qt::NoPen);
    const double eyeY = size * 0.40;
    if (mood == Mood::Sleepy) {
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.drawLine(QPointF(size * 0.30, eyeY), QPointF(size * 0.42, eyeY));
        p.drawLine(QPointF(size * 0.58, eyeY), QPointF(size * 0.70, eyeY));
    } else {
        const double r = mood == Mood::Surprised ? 4.5 : 3.0;
        p.drawEllipse(QPointF(size * 0.36, eyeY), r * 0.8, r);
        p.drawEllipse(QPointF(size * 0.64, eyeY), r * 0.8, r);
    }
    // Brows for anger.
    if (mood == Mood::Angry) {
        p.setPen(QPen(QColor(30, 30, 30), 2.2));
        p.drawLine(QPointF(size * 0.26, size * 0.28), QPointF(size * 0.44, size * 0.34));
        p.drawLine(QPointF(size * 0.74, size * 0.28), QPointF(size * 0.56, size * 0.34));
    }
    // Mouth.
    p.setPen(QPen(QColor(90, 20, 20), 2.2));
    p.setBrush(Qt::NoBrush);
    const QRectF mouth(size * 0.30, size * 0.50, size * 0.40, size * 0.24);
    switch (mood) {
        // Qt arc angles are in sixteenths of a degree: 200 * 16 starts the arc at 200 degrees, and
        // 140 * 16 spans 140 degrees.
        case Mood::Smile: p.drawArc(mouth, 200 * 16, 140 * 16); break;
        case Mood::Laugh:
            p.setBrush(QColor(150, 30, 30));
            p.drawChord(mouth.adjusted(0, -4, 0, 0), 180 * 16, 180 * 16);
            break;
        case Mood::Sad: p.drawArc(mouth.translated(0, 8), 20 * 16, 140 * 16); break;
        case Mood::Angry: p.drawLine(QPointF(size * 0.34, size * 0.68), QPointF(size * 0.66, size * 0.64)); break;
        case Mood::Surprised:
            p.setBrush(QColor(150, 30, 30));
            p.drawEllipse(QPointF(size * 0.5, size * 0.68), 4.5, 6);
            break;
        case Mood::Sleepy:
        case Mood::Neutral: p.drawLine(QPointF(size * 0.36, size * 0.67), QPointF(size * 0.64, size * 0.67)); break;
    }
    // Tears are drawn only for sad faces whose names contain that substring.
    if (mood == Mood::Sad && name.find("Сл") != std::string_view::npos) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 160, 255));
        p.drawEllipse(QPointF(size * 0.30, size * 0.52), 2.5, 4);
        p.drawEllipse(QPointF(size * 0.70, size * 0.52), 2.5, 4);
    }
}

// A small badge with the picture's number, so that every picture differs
// even where two names draw the same face.
void DrawBadge(QPainter& p, int n) {
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    // With 48-pixel pictures the badge is 16 by 11 at (31, 36), in the bottom-right corner.
    const QRectF badge(kSmsPicturePixels - 17, kSmsPicturePixels - 12, 16, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(badge, 3, 3);
    p.setPen(QColor(40, 40, 90));
    p.drawText(badge, Qt::AlignCenter, QString::number(n));
}

}  // namespace

std::string_view SmsPictureName(int number) {
    return number >= 1 && number <= kSmsPictureCount ? kNames[number - 1] : std::string_view{};
}

std::vector<std::string> ReadPictureFile(std::string_view bytes) {
    std::vector<std::string> images(kSmsPictureCount);
    // A file shorter than the header gives 93 empty images, so Load draws all of them.
    if (bytes.size() < kPictureHeaderBytes) return images;
    // The offset is 64-bit so that adding a 32-bit length to it cannot wrap around and slip past
    // the end check.
    std::uint64_t offset = kPictureHeaderBytes;
    for (int i = 0; i < kSmsPictureCount; ++i) {
        const std::uint32_t length = ReadLength(bytes, static_cast<std::size_t>(i) * 4);
        // Offsets are cumulative, so once one length does not fit, the later pictures stay empty
        // too. Example: lengths 100 and 50 put picture 1 at 372..471 and picture 2 at 472..521.
        if (offset + length > bytes.size()) break;  // this one and the rest lie past the end
        images[i] = std::string(bytes.substr(offset, length));
        offset += length;
    }
    return images;
}

std::string MakePictureFile(const std::vector<std::string>& images) {
    std::string header, body;
    for (int i = 0; i < kSmsPictureCount; ++i) {
        const std::string empty;
        // Images past the 93rd are ignored, and missing ones get length 0.
        const std::string& image = i < static_cast<int>(images.size()) ? images[i] : empty;
        const auto length = static_cast<std::uint32_t>(image.size());
        for (int b = 0; b < 4; ++b) header += static_cast<char>((length >> (8 * b)) & 0xFF);
        body += image;
    }
    return header + body;
}

QImage DrawSmsPicture(int number) {
    // Out-of-range numbers draw picture 1.
    if (number < 1 || number > kSmsPictureCount) number = 1;
    QImage image(kSmsPicturePixels, kSmsPicturePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (IsLovePicture(number)) {
        const QColor red = QColor::fromHsv((350 + number * 7) % 360, 200, 240);
        DrawHeart(p, QRectF(4, 6, kSmsPicturePixels - 8, kSmsPicturePixels - 10), red);
        // Odd numbers add a small, lighter heart in the top-left corner.
        if (number % 2) DrawHeart(p, QRectF(2, 2, 16, 14), red.lighter(130));
    } else {
        DrawFace(p, number, MoodOf(kNames[number - 1], number));
    }
    DrawBadge(p, number);
    p.end();
    return image;
}

std::vector<std::string> OwnSmsPictures() {
    std::vector<std::string> pictures;
    for (int n = 1; n <= kSmsPictureCount; ++n) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        DrawSmsPicture(n).save(&buffer, "PNG");
        pictures.emplace_back(png.constData(), static_cast<std::size_t>(png.size()));
    }
    return pictures;
}

void SmsPictures::Load(const std::filesystem::path& file) {
    // pending_ is cleared first so that Bytes, which calls Load while pending_ is set, loads only
    // once.
    pending_ = nullptr;
    const auto bytes = ReadWholeFile(file);
    fromFile_ = bytes.has_value();
    if (!bytes) {
        images_ = OwnSmsPictures();
        // The drawn set is written only when the read gives nothing; a file that was read is never
        // rewritten.
        WriteFileAtomically(file, MakePictureFile(images_));
        return;
    }
    images_ = ReadPictureFile(*bytes);
    std::vector<std::string> own;
    for (int i = 0; i < kSmsPictureCount; ++i) {
        if (!images_[i].empty()) continue;
        // The drawn set is made at most once, and only when some picture is empty; images_ always
        // holds 93 entries here.
        if (own.empty()) own = OwnSmsPictures();
        images_[i] = own[i];
    }
}

const std::string& SmsPictures::Bytes(int number) {
    static const std::string none;
    // The first call after LoadOnFirstUse loads the file, and Load clears pending_.
    if (pending_) Load(pending_());
    // Before any load images_ is empty, so every number gets the static empty string, whose
    // reference stays valid.
    if (number < 1 || number > static_cast<int>(images_.size())) return none;
    return images_[number - 1];
}

}  // namespace quorix::client
