/*
 * Draws the client's icons with QPainter on transparent premultiplied ARGB images, so nothing
 * needs a colour key. Avatars are built from their number alone: LargeAvatar derives background,
 * shirt, skin, hair, eyes, mouth and glasses from different divisions and remainders of n, and
 * CachedAvatar keeps each (number, size) image in a process-wide map so that each is drawn once.
 * The small size is a smooth scale of the large picture, not a separate drawing. The other
 * pictures are drawn anew on every call, picking shapes by a number or enum and falling back to a
 * default shape for unknown values.
 */
#include "client/tools/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <map>

namespace quorix::client {

namespace {

// The fill is needed because a new QImage's pixels are uninitialised; every pixel left unpainted
// stays see-through.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Every avatar is a face built from a few independent choices, so that 199
// numbers give 199 different pictures.
QImage LargeAvatar(int n) {
    // Skin is picked by n % 6 and hair by (n / 6) % 5, so the two vary independently across
    // neighbouring numbers.
    static const std::array<QColor, 6> skins = {QColor(255, 220, 185), QColor(240, 195, 150),
                                                QColor(205, 150, 105), QColor(150, 100, 65),
                                                QColor(255, 230, 160), QColor(180, 220, 140)};
    static const std::array<QColor, 5> hairs = {QColor(40, 30, 20), QColor(150, 90, 30),
                                                QColor(230, 190, 80), QColor(120, 120, 120),
                                                QColor(190, 60, 30)};
    const int s = kLargeAvatarPixels;
    QImage image = Blank(s, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // 47 shares no factor with 360, so the hue (n * 47) % 360 differs for every n below 360; n =
    // 10 gives hue 110 and saturation 90 + 1 * 40 = 130.
    const QColor background = QColor::fromHsv((n * 47) % 360, 90 + (n % 3) * 40, 235);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    // Inset by half a pixel so the antialiased edge of the rounded square falls inside the s-by-s
    // image.
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 6, 6);

    const QColor skin = skins[n % skins.size()];
    const QColor hair = hairs[(n / 6) % hairs.size()];
    // For n = 10: hair style 3 (the bun), eyes 2 (arcs), mouth 2 (open oval), and glasses, since
    // 10 % 7 is 3.
    const int hairStyle = (n / 3) % 4;
    const int eyes = (n / 2) % 3;
    const int mouth = (n / 5) % 4;
    const bool glasses = n % 7 == 3;

    // Shoulders.
    p.setBrush(QColor::fromHsv((n * 83 + 120) % 360, 160, 170));
    // Drawn before the head so the head overlaps it; the ellipse runs past the bottom of the
    // 45-pixel image and is clipped there.
    p.drawEllipse(QRectF(6, 35, 33, 22));
    // Head.
    p.setBrush(skin);
    p.setPen(QPen(skin.darker(130), 1));
    p.drawEllipse(QRectF(11, 8, 23, 27));
    // Hair.
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    switch (hairStyle) {
        // Qt angles are in sixteenths of a degree, so 180 * 16 is a half turn and the chord is the
        // upper half of the ellipse, a cap.
        case 0: p.drawChord(QRectF(10, 6, 25, 18), 0, 180 * 16); break;
        case 1: {
            QPainterPath path;
            path.moveTo(10, 18);
            path.cubicTo(8, 2, 37, 2, 35, 18);
            path.lineTo(31, 12);
            path.lineTo(14, 12);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case 2:
            p.drawChord(QRectF(9, 5, 27, 20), 0, 180 * 16);
            p.drawRect(QRectF(9, 14, 4, 16));
            p.drawRect(QRectF(32, 14, 4, 16));
            break;
        // Style 3, and any other value, draws a small bun above the head.
        default: p.drawEllipse(QRectF(17, 3, 11, 9)); break;
    }
    // Eyes.
    p.setBrush(QColor(30, 30, 60));
    if (eyes == 0) {
        p.drawEllipse(QPointF(18, 20), 1.8, 1.8);
        p.drawEllipse(QPointF(27, 20), 1.8, 1.8);
    } else if (eyes == 1) {
        // Eye style 1 paints white eye whites first, then irises whose hue also follows n.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(18, 20), 3, 2.4);
        p.drawEllipse(QPointF(27, 20), 3, 2.4);
        p.setBrush(QColor::fromHsv((n * 29) % 360, 200, 140));
        p.drawEllipse(QPointF(18, 20), 1.4, 1.4);
        p.drawEllipse(QPointF(27, 20), 1.4, 1.4);
    } else {
        // Eye style 2 draws closed eyes as arcs with a pen; the pen is cleared afterwards so later
        // fills get no outline.
        p.setPen(QPen(QColor(30, 30, 60), 1.5));
        p.drawArc(QRectF(15, 18, 6, 4), 0, 180 * 16);
        p.drawArc(QRectF(24, 18, 6, 4), 0, 180 * 16);
        p.setPen(Qt::NoPen);
    }
    // The lenses share the eye centres so they frame any of the three eye styles, and NoBrush
    // keeps the eyes visible through them.
    if (glasses) {
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(18, 20), 4, 3.5);
        p.drawEllipse(QPointF(27, 20), 4, 3.5);
        p.drawLine(QPointF(22, 20), QPointF(23, 20));
        p.setPen(Qt::NoPen);
    }
    // Mouth.
    p.setPen(QPen(QColor(150, 40, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    switch (mouth) {
        // Start 200° and span 140° trace the lower part of the ellipse, a smile; the default case
        // is a wider one.
        case 0: p.drawArc(QRectF(17, 23, 11, 6), 200 * 16, 140 * 16); break;
        case 1: p.drawLine(QPointF(19, 28), QPointF(26, 28)); break;
        case 2:
            p.setBrush(QColor(150, 40, 40));
            p.drawEllipse(QRectF(20, 26, 5, 4));
            break;
        default: p.drawArc(QRectF(16, 22, 13, 8), 190 * 16, 160 * 16); break;
    }
    // Ends painting before the image is returned.
    p.end();
    return image;
}

const QImage& CachedAvatar(int n, AvatarSize size) {
    // Entries are never removed, so at most 199 × 2 images are kept when callers go through
    // AvatarPicture; the returned reference stays valid because std::map does not move its
    // elements on insert.
    static std::map<std::pair<int, int>, QImage> cache;
    const auto key = std::make_pair(n, static_cast<int>(size));
    auto it = cache.find(key);
    if (it == cache.end()) {
        QImage large = LargeAvatar(n);
        // Both sizes call LargeAvatar, so a small image is scaled from a freshly drawn large one,
        // 45 to 22 pixels; ignoring aspect changes nothing since both are square.
        QImage image = size == AvatarSize::Large
                           ? large
                           : large.scaled(kSmallAvatarPixels, kSmallAvatarPixels, Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
        it = cache.emplace(key, std::move(image)).first;
    }
    return it->second;
}

void DrawGlyph(QPainter& p, const QRectF& box, const QString& glyph, const QColor& colour, int pixels) {
    // Names a family; QFont substitutes another when it is not installed.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, glyph);
}

}  // namespace

QImage AvatarPicture(int number, AvatarSize size) {
    // Checked before the cache lookup, so out-of-range numbers share avatar 0's entry instead of
    // adding new ones.
    if (number < 0 || number >= kAvatarCount) number = 0;
    return CachedAvatar(number, size);
}

QImage StatePicture(int presence) {
    static const std::array<QColor, 4> colours = {QColor(40, 180, 60), QColor(220, 40, 40),
                                                  QColor(240, 190, 30), QColor(140, 140, 150)};
    // Presence 1 to 4 picks entry presence - 1; anything else takes entry 0, the same colour as
    // presence 1.
    const QColor c = colours[(presence >= 1 && presence <= 4 ? presence : 1) - 1];
    QImage image = Blank(kStateIconPixels, kStateIconPixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(0.5, 0.5, kStateIconPixels - 1, kStateIconPixels - 1), 4, 4);
    return image;
}

QImage SexPicture(int sex) {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // 1 is a circle with an arrow, 2 a circle with a cross below it, and any other value a grey
    // disc.
    if (sex == 1) {
        p.setPen(QPen(QColor(30, 90, 200), 2));
        p.drawEllipse(QRectF(2, 5, 8, 8));
        p.drawLine(QPointF(9, 6), QPointF(14, 1));
        p.drawLine(QPointF(10, 1), QPointF(14, 1));
        p.drawLine(QPointF(14, 1), QPointF(14, 5));
    } else if (sex == 2) {
        p.setPen(QPen(QColor(210, 50, 140), 2));
        p.drawEllipse(QRectF(4, 1, 8, 8));
        p.drawLine(QPointF(8, 9), QPointF(8, 15));
        p.drawLine(QPointF(5, 12), QPointF(11, 12));
    } else {
        p.setPen(QPen(QColor(120, 120, 120), 1.5));
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(QRectF(2, 2, 12, 12));
    }
    return image;
}

QImage DialogPicture(int number) {
    QImage image = Blank(34, 35);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, 32, 32);
    // 1 question mark, 2 warning triangle, 3 cross, 4 padlock; 0 and every other number draw the
    // "i" picture.
    switch (number) {
        case 1:
            p.setBrush(QColor(40, 120, 200));
            p.setPen(Qt::NoPen);
            p.drawEllipse(box);
            DrawGlyph(p, box, QStringLiteral("?"), Qt::white, 22);
            break;
        case 2: {
            QPainterPath triangle;
            triangle.moveTo(17, 2);
            triangle.lineTo(33, 32);
            triangle.lineTo(1, 32);
            triangle.closeSubpath();
            p.setPen(QPen(QColor(150, 110, 0), 1));
            p.setBrush(QColor(250, 200, 30));
            p.drawPath(triangle);
            // The glyph box starts lower than the triangle's tip so the "!" sits in its wider
            // part.
            DrawGlyph(p, QRectF(1, 8, 32, 24), QStringLiteral("!"), Qt::black, 20);
            break;
        }
        case 3:
            p.setBrush(QColor(210, 40, 40));
            p.setPen(Qt::NoPen);
            p.drawEllipse(box);
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(11, 11), QPointF(23, 23));
            p.drawLine(QPointF(23, 11), QPointF(11, 23));
            break;
        case 4:
            p.setPen(QPen(QColor(90, 90, 100), 3));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(9, 2, 16, 20), 0, 180 * 16);
            p.drawLine(QPointF(9, 12), QPointF(9, 16));
            p.drawLine(QPointF(25, 12), QPointF(25, 16));
            p.setPen(QPen(QColor(150, 110, 0), 1));
            p.setBrush(QColor(230, 180, 40));
            p.drawRoundedRect(QRectF(5, 15, 24, 18), 3, 3);
            break;
        default:
            p.setBrush(QColor(40, 120, 200));
            p.setPen(Qt::NoPen);
            p.drawEllipse(box);
            DrawGlyph(p, box, QStringLiteral("i"), Qt::white, 22);
            break;
    }
    return image;
}

QImage WindowBarPicture(WindowIcon kind) {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case WindowIcon::Server:
            p.setPen(QPen(QColor(40, 60, 90), 1));
            p.setBrush(QColor(120, 150, 190));
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            p.setBrush(QColor(90, 230, 90));
            p.drawEllipse(QRectF(6, 10, 3, 3));
            break;
        case WindowIcon::Channel:
        // Channel and SecretChannel share one speech-bubble shape and differ only in fill colour.
        case WindowIcon::SecretChannel:
            p.setPen(Qt::NoPen);
            p.setBrush(kind == WindowIcon::Channel ? QColor(60, 140, 220) : QColor(200, 120, 30));
            p.drawRoundedRect(QRectF(1, 2, 14, 10), 3, 3);
            p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(4, 15), QPointF(8, 11)}));
            break;
        case WindowIcon::Private:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 170, 90));
            p.drawEllipse(QRectF(5, 1, 6, 6));
            p.drawChord(QRectF(2, 8, 12, 12), 0, 180 * 16);
            break;
    }
    return image;
}

}  // namespace quorix::client
