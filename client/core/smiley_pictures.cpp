/*
 * Draws each smiley as a small antialiased image from a table of face descriptions indexed by
 * smiley number, and can encode it as PNG. SmileyPicture paints a shaded disc, then the eyes,
 * mouth and extra of the entry in that order, so later parts lie over earlier ones. All
 * coordinates are used as pixels, with no scaling. SmileyPng and SmileyResourceName use the same
 * numbering, 1 to kSmileyCount.
 */
#include "client/core/smiley_pictures.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <array>

#include "client/core/smileys.h"

namespace quorix::client {

namespace {

// Each value maps to one case in DrawEyes, DrawMouth or DrawExtra; a value without a case there
// draws nothing.
enum class Eyes { Dots, Wink, Closed, Crosses, Glasses, Wide, Sad, Angry, Stars };
enum class Mouth { Smile, Grin, Frown, Flat, Open, Tongue, Kiss, Wavy, Oh, Teeth, Smirk, None };
enum class Extra { None, Heart, Tear, Sweat, Exclamation, Question, Brows, Halo, Blush, Sealed };

// A disc fill colour plus one choice each of eyes, mouth and extra.
struct Face {
    QRgb colour;
    Eyes eyes;
    Mouth mouth;
    Extra extra;
};

constexpr QRgb kYellow = 0xFFFFD23C;
constexpr QRgb kOrange = 0xFFFFB030;
constexpr QRgb kRed = 0xFFF05A46;
constexpr QRgb kPink = 0xFFFF9ACB;
constexpr QRgb kBlue = 0xFF8CC8FF;
constexpr QRgb kGreen = 0xFF9BE27A;
constexpr QRgb kGrey = 0xFFC8C8C8;
constexpr QRgb kPurple = 0xFFC8A0F0;

// One face per table entry, in table order.
constexpr std::array<Face, kSmileyCount> kFaces = {{
    {kYellow, Eyes::Dots, Mouth::Smile, Extra::None},          // :-)
    {kGrey, Eyes::Wide, Mouth::Flat, Extra::None},             // =|
    {kYellow, Eyes::Dots, Mouth::Grin, Extra::None},           // :-D
    {kYellow, Eyes::Crosses, Mouth::Oh, Extra::None},          // X-.
    {kBlue, Eyes::Sad, Mouth::Frown, Extra::None},             // :-(
    {kRed, Eyes::Angry, Mouth::Frown, Extra::Brows},           // >:(
    {kPink, Eyes::Closed, Mouth::Kiss, Extra::Heart},          // <LOVE>
    {kYellow, Eyes::Wink, Mouth::Smile, Extra::Blush},         // ;-"
    {kOrange, Eyes::Dots, Mouth::Smile, Extra::None},          // (-:
    {kYellow, Eyes::Dots, Mouth::Smirk, Extra::None},          // :-,
    {kGrey, Eyes::Dots, Mouth::Oh, Extra::None},               // :-.
    {kPurple, Eyes::Stars, Mouth::Oh, Extra::None},            // @-.
    {kRed, Eyes::Angry, Mouth::Teeth, Extra::None},            // >-[
    {kGrey, Eyes::Dots, Mouth::None, Extra::Sealed},           // :-X
    {kYellow, Eyes::Closed, Mouth::Grin, Extra::None},         // :))
    {kPink, Eyes::Dots, Mouth::Smile, Extra::Blush},           // :*)
    {kYellow, Eyes::Dots, Mouth::Tongue, Extra::None},         // :-P
    {kYellow, Eyes::Dots, Mouth::Flat, Extra::None},           // :-|
    {kGreen, Eyes::Glasses, Mouth::Wavy, Extra::None},         // 8-/
    {kRed, Eyes::Angry, Mouth::Open, Extra::Brows},            // >:-0
    {kYellow, Eyes::Closed, Mouth::Smile, Extra::Halo},        // (:)
    {kOrange, Eyes::Dots, Mouth::Grin, Extra::None},           // :D
    {kOrange, Eyes::Dots, Mouth::Tongue, Extra::None},         // :P
    {kGreen, Eyes::Glasses, Mouth::Grin, Extra::None},         // 8D
    {kOrange, Eyes::Dots, Mouth::Flat, Extra::None},           // :|
    {kBlue, Eyes::Glasses, Mouth::Frown, Extra::Tear},         // 8-(
    {kGreen, Eyes::Wide, Mouth::Flat, Extra::Sweat},           // $-|
    {kRed, Eyes::Wide, Mouth::Open, Extra::Exclamation},       // <AHTUNG>
    {kYellow, Eyes::Glasses, Mouth::Smile, Extra::None},       // 8-)
    {kYellow, Eyes::Glasses, Mouth::Smirk, Extra::None},       // 8-,
    {kPurple, Eyes::Closed, Mouth::Oh, Extra::None},           // |-.
    {kOrange, Eyes::Wink, Mouth::Wavy, Extra::None},           // ;-/
    {kGreen, Eyes::Glasses, Mouth::Teeth, Extra::None},        // 8-}
    {kGreen, Eyes::Wide, Mouth::Smirk, Extra::Sweat},          // $-,
    {kBlue, Eyes::Dots, Mouth::Oh, Extra::Question},           // <QUESTION>
}};

// Eyes sit around x 6.5 and 12.5 near y 7.5, drawn with a dark ink pen and fill; cases that switch
// the brush to white for an eyeball set ink again before the pupils, which must be drawn after the
// white to lie on top of it.
void DrawEyes(QPainter& p, Eyes eyes) {
    const QColor ink(40, 30, 20);
    p.setPen(QPen(ink, 1.3));
    p.setBrush(ink);
    switch (eyes) {
        case Eyes::Dots:
            p.drawEllipse(QPointF(6.5, 7.5), 1.2, 1.6);
            p.drawEllipse(QPointF(12.5, 7.5), 1.2, 1.6);
            break;
        case Eyes::Wink:
            p.drawEllipse(QPointF(6.5, 7.5), 1.2, 1.6);
            p.drawLine(QPointF(11, 8), QPointF(14, 7.5));
            break;
        case Eyes::Closed:
            // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock: 0
            // to 180*16 is the upper half, so each closed eye is an arch.
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(4.5, 6, 4, 3), 0, 180 * 16);
            p.drawArc(QRectF(10.5, 6, 4, 3), 0, 180 * 16);
            break;
        case Eyes::Crosses:
            for (double cx : {6.5, 12.5}) {
                p.drawLine(QPointF(cx - 1.5, 6), QPointF(cx + 1.5, 9));
                p.drawLine(QPointF(cx - 1.5, 9), QPointF(cx + 1.5, 6));
            }
            break;
        case Eyes::Glasses:
            // Semi-transparent white lenses let the face colour show through; the bridge joins the
            // lens edges at 6.5+2.4 = 8.9 and 12.5-2.4 = 10.1.
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawEllipse(QPointF(6.5, 7.5), 2.4, 2.2);
            p.drawEllipse(QPointF(12.5, 7.5), 2.4, 2.2);
            p.drawLine(QPointF(8.9, 7.5), QPointF(10.1, 7.5));
            p.setBrush(ink);
            p.drawEllipse(QPointF(6.5, 7.8), 0.7, 0.7);
            p.drawEllipse(QPointF(12.5, 7.8), 0.7, 0.7);
            break;
        case Eyes::Wide:
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(6.5, 7.5), 2, 2);
            p.drawEllipse(QPointF(12.5, 7.5), 2, 2);
            p.setBrush(ink);
            p.drawEllipse(QPointF(6.5, 7.5), 0.8, 0.8);
            p.drawEllipse(QPointF(12.5, 7.5), 0.8, 0.8);
            break;
        case Eyes::Sad:
            p.drawEllipse(QPointF(6.5, 8), 1.1, 1.4);
            p.drawEllipse(QPointF(12.5, 8), 1.1, 1.4);
            // The inner ends of these brows sit higher, at smaller y, than the outer ends.
            p.drawLine(QPointF(4.5, 5.5), QPointF(7.5, 5));
            p.drawLine(QPointF(11.5, 5), QPointF(14.5, 5.5));
            break;
        case Eyes::Angry:
            p.drawEllipse(QPointF(6.5, 8), 1.1, 1.2);
            p.drawEllipse(QPointF(12.5, 8), 1.1, 1.2);
            break;
        case Eyes::Stars:
            for (double cx : {6.5, 12.5}) {
                p.drawLine(QPointF(cx - 2, 7.5), QPointF(cx + 2, 7.5));
                p.drawLine(QPointF(cx, 5.5), QPointF(cx, 9.5));
                p.drawLine(QPointF(cx - 1.4, 6.1), QPointF(cx + 1.4, 8.9));
            }
            break;
    }
}

// Starts from a dark pen and no brush; filled mouths set their own brush, and Tongue and Kiss
// leave the pen switched off.
void DrawMouth(QPainter& p, Mouth mouth) {
    const QColor ink(40, 30, 20);
    p.setPen(QPen(ink, 1.3));
    p.setBrush(Qt::NoBrush);
    switch (mouth) {
        // Start 200° with span 140° covers 200° to 340°, the lower part of the ellipse, so the
        // line curves up at both ends.
        case Mouth::Smile: p.drawArc(QRectF(5, 8, 9, 6), 200 * 16, 140 * 16); break;
        case Mouth::Grin: {
            QPainterPath path;
            path.moveTo(5, 11);
            path.lineTo(14, 11);
            // arcTo takes whole degrees. The ellipse centre is (9.5, 11) with x radius 4.5, so
            // angle 0 is (14, 11), where the line ends; sweeping -180 goes clockwise through the
            // bottom back to (5, 11), closing a filled half-disc.
            path.arcTo(QRectF(5, 7.5, 9, 7), 0, -180);
            p.setBrush(QColor(120, 20, 20));
            p.drawPath(path);
            break;
        }
        // 20° to 160° is the upper part of an ellipse placed low, so the curve bends downward at
        // both ends.
        case Mouth::Frown: p.drawArc(QRectF(5.5, 12, 8, 5), 20 * 16, 140 * 16); break;
        case Mouth::Flat: p.drawLine(QPointF(6, 13), QPointF(13, 13)); break;
        case Mouth::Open:
            p.setBrush(QColor(120, 20, 20));
            p.drawEllipse(QPointF(9.5, 13), 2.5, 2.2);
            break;
        case Mouth::Tongue:
            p.drawArc(QRectF(5, 8, 9, 6), 200 * 16, 140 * 16);
            p.setBrush(QColor(230, 80, 100));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(11, 14.3), 1.8, 1.6);
            break;
        case Mouth::Kiss:
            p.setBrush(QColor(220, 40, 70));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(8.7, 13), 1.3, 1.1);
            p.drawEllipse(QPointF(10.3, 13), 1.3, 1.1);
            break;
        case Mouth::Wavy: {
            QPainterPath path;
            path.moveTo(5.5, 13.5);
            path.cubicTo(7.5, 11.5, 9, 15, 10.5, 13);
            path.cubicTo(12, 11.5, 13, 14, 13.5, 13);
            p.drawPath(path);
            break;
        }
        case Mouth::Oh: p.drawEllipse(QPointF(9.5, 13), 1.5, 1.5); break;
        case Mouth::Teeth:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(5.5, 11.5, 8, 3));
            // Three vertical lines split the white rectangle into four teeth.
            for (double x : {7.5, 9.5, 11.5}) p.drawLine(QPointF(x, 11.5), QPointF(x, 14.5));
            break;
        // A shorter arc, 220° to 330°, on a rectangle shifted right, so only one side curves up.
        case Mouth::Smirk: p.drawArc(QRectF(8, 9, 6, 5), 220 * 16, 110 * 16); break;
        case Mouth::None: break;
    }
}

// Drawn last, over eyes and mouth. Every case that strokes sets its own pen and every case that
// fills sets its own brush, because each one inherits whatever DrawMouth left.
void DrawExtra(QPainter& p, Extra extra) {
    switch (extra) {
        case Extra::None: break;
        case Extra::Heart: {
            QPainterPath heart;
            heart.moveTo(15.5, 5);
            // Two curves from (15.5, 5) meet at the point (15.5, 7.5), and the two circles round
            // off the lobes above them.
            heart.cubicTo(14, 2, 11.5, 4, 15.5, 7.5);
            heart.moveTo(15.5, 5);
            heart.cubicTo(17, 2, 19.5, 4, 15.5, 7.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 30, 60));
            p.drawPath(heart);
            p.drawEllipse(QPointF(14.3, 4.2), 1.4, 1.4);
            p.drawEllipse(QPointF(16.7, 4.2), 1.4, 1.4);
            break;
        }
        case Extra::Tear:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 120, 230));
            p.drawEllipse(QPointF(5, 11), 1, 1.6);
            break;
        case Extra::Sweat:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 150, 240));
            p.drawEllipse(QPointF(15.5, 4.5), 1.1, 1.7);
            break;
        case Extra::Exclamation:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 0, 0));
            p.drawRect(QRectF(16.2, 0.5, 2, 5));
            p.drawRect(QRectF(16.2, 6.5, 2, 1.8));
            break;
        case Extra::Question: {
            p.setPen(QPen(QColor(0, 60, 200), 1.4));
            p.setBrush(Qt::NoBrush);
            // Starting at -90° (bottom) and sweeping 270° counter-clockwise through right, top and
            // left leaves the lower-left quarter open; the arc's bottom is (16, 4.5), where the
            // stem starts, and the dot sits below it.
            p.drawArc(QRectF(14, 0.5, 4, 4), -90 * 16, 270 * 16);
            p.drawLine(QPointF(16, 4.5), QPointF(16, 6));
            p.drawPoint(QPointF(16, 7.6));
            break;
        }
        case Extra::Brows:
            p.setPen(QPen(QColor(40, 30, 20), 1.4));
            p.drawLine(QPointF(4, 4.5), QPointF(8, 6.2));
            p.drawLine(QPointF(15, 4.5), QPointF(11, 6.2));
            break;
        case Extra::Halo:
            p.setPen(QPen(QColor(255, 220, 60), 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(4.5, 0.3, 10, 2.6));
            break;
        case Extra::Blush:
            p.setPen(Qt::NoPen);
            // Alpha 150 lets the face colour show through the cheeks.
            p.setBrush(QColor(255, 90, 90, 150));
            p.drawEllipse(QPointF(4.5, 11), 1.6, 1);
            p.drawEllipse(QPointF(14.5, 11), 1.6, 1);
            break;
        case Extra::Sealed:
            p.setPen(QPen(QColor(40, 30, 20), 1.3));
            // The one face using this has Mouth::None, so the cross is the only thing drawn in the
            // mouth area.
            p.drawLine(QPointF(6, 12), QPointF(13, 14.5));
            p.drawLine(QPointF(6, 14.5), QPointF(13, 12));
            break;
    }
}

}  // namespace

// Numbers out of range give a null QImage, which SmileyPng turns into an empty array. Number n
// uses kFaces[n - 1], so the table order must follow the smiley numbering.
QImage SmileyPicture(int number) {
    if (number < 1 || number > kSmileyCount) return {};
    const Face& face = kFaces[number - 1];
    QImage image(kSmileyPixels, kSmileyPixels, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill keeps the corners outside the disc clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgba(face.colour);
    // The light centre (7, 6) lies up and left of the disc centre (9.25, 9.75); the shade runs
    // from lighter(130) there to darker(115) at radius 11.
    QRadialGradient shade(QPointF(7, 6), 11);
    shade.setColorAt(0, base.lighter(130));
    shade.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(170), 1));
    p.setBrush(shade);
    p.drawEllipse(QRectF(1, 1.5, 16.5, 16.5));
    DrawEyes(p, face.eyes);
    DrawMouth(p, face.mouth);
    DrawExtra(p, face.extra);
    // Painting ends before the image leaves the function, so the result holds the finished
    // drawing.
    p.end();
    return image;
}

QByteArray SmileyPng(int number) {
    QByteArray bytes;
    const QImage image = SmileyPicture(number);
    if (image.isNull()) return bytes;
    // The buffer writes into bytes, so the PNG data ends up in the returned array.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// For 7 this gives "smiley:7".
QString SmileyResourceName(int number) { return QStringLiteral("smiley:%1").arg(number); }

}  // namespace quorix::client
