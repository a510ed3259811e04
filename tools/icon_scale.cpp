// Scales the program's pixel-art icon to one size of the icon theme and keeps it sharp: the image
// is enlarged by repeating pixels up to the least common multiple of both sizes, then reduced by
// averaging square blocks. So a whole multiple of the source size comes out with the nearest
// pixel and no blur, and any other size averages exactly the part of the source that each pixel
// covers.
//   icon_scale SOURCE SIZE OUTPUT
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>
#include <numeric>

namespace perfect {

namespace {

QImage enlarged(const QImage& image, int factor) {
    QImage result(image.size() * factor, image.format());
    for (int y = 0; y < result.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y / factor));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            to[x] = from[x / factor];
    }
    return result;
}

// Each pixel of the result is the mean of a factor x factor block; the image is premultiplied,
// so that transparent pixels add no colour.
QImage reduced(const QImage& image, int factor) {
    QImage result(image.size() / factor, image.format());
    const int area = factor * factor;
    for (int y = 0; y < result.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            int red = 0, green = 0, blue = 0, alpha = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const auto* from =
                    reinterpret_cast<const QRgb*>(image.constScanLine(y * factor + dy));
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb pixel = from[x * factor + dx];
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                    alpha += qAlpha(pixel);
                }
            }
            const auto mean = [area](int sum) { return (sum + area / 2) / area; };
            to[x] = qRgba(mean(red), mean(green), mean(blue), mean(alpha));
        }
    }
    return result;
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_scale SOURCE SIZE OUTPUT\n");
        return 2;
    }
    const QString source_path = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[3]);
    const int size = QByteArray(argv[2]).toInt();
    const QImage source = QImage(source_path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || source.width() != source.height() || size <= 0) {
        std::fprintf(stderr, "icon_scale: %s is no square image, or %s no size\n", argv[1],
                     argv[2]);
        return 1;
    }
    const int common = std::lcm(source.width(), size);
    const QImage icon = reduced(enlarged(source, common / source.width()), common / size);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!icon.convertToFormat(QImage::Format_ARGB32).save(output, "PNG")) {
        std::fprintf(stderr, "icon_scale: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
