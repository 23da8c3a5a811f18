// SPDX-License-Identifier: MIT
#include "Slideshow.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Chimora::ImageUtils {
namespace {

struct Slide {
    double Seconds = 0;
    std::string From;
    std::string To; // empty for a picture that stays
};

// A <file>, <from> or <to>: a path, or several <size width= height=> paths of one picture.
std::string ReadPicture(QXmlStreamReader& xml)
{
    QString text;
    QString largest;
    // Starting at -1 means a <size> whose attributes are missing or not numbers still gets taken,
    // since toLongLong then gives 0 and the area is 0.
    qint64 largestArea = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            // Text directly inside the element is gathered, and it is dropped once any <size> is
            // found.
            text += xml.text();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == u"size") {
            const qint64 area = xml.attributes().value(QLatin1String("width")).toLongLong() *
                                xml.attributes().value(QLatin1String("height")).toLongLong();
            // readElementText consumes up to </size>, so the loop goes on at the next sibling.
            const QString path = xml.readElementText().trimmed();
            if (area > largestArea) {
                largestArea = area;
                largest = path;
            }
        } else if (token == QXmlStreamReader::StartElement) {
            xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement) {
            // Nested elements are consumed whole, so this end tag is the picture element's own.
            // The reader is left on it, which is what the callers' readNextStartElement loops
            // expect.
            break;
        }
    }
    // For sizes of 1920x1080 and 3840x2160 the 3840 path is taken. When two areas are equal, the
    // first one stays.
    return (largest.isEmpty() ? text.trimmed() : largest).toStdString();
}

QDateTime ReadStart(QXmlStreamReader& xml)
{
    int parts[6] = {1970, 1, 1, 0, 0, 0};
    static constexpr std::u16string_view Names[] = {u"year", u"month", u"day", u"hour", u"minute", u"second"};
    while (xml.readNextStartElement()) {
        const auto found = std::find(std::begin(Names), std::end(Names), xml.name());
        if (found == std::end(Names)) {
            xml.skipCurrentElement();
            continue;
        }
        // A repeated part overwrites the earlier one. A part that is not a number gives 0; a month
        // of 0 makes the QDate invalid, which leaves the start invalid and shows the first slide.
        parts[found - std::begin(Names)] = xml.readElementText().trimmed().toInt();
    }
    return QDateTime(QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5]), Qt::LocalTime);
}

Slide ReadSlide(QXmlStreamReader& xml, bool transition)
{
    Slide slide;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"duration")
            slide.Seconds = xml.readElementText().trimmed().toDouble();
        else if (xml.name() == (transition ? u"from" : u"file"))
            slide.From = ReadPicture(xml);
        else if (transition && xml.name() == u"to")
            slide.To = ReadPicture(xml);
        else
            xml.skipCurrentElement();
    }
    // A bad or negative duration would stop the walk below from ever reaching the right slide.
    if (!std::isfinite(slide.Seconds) || slide.Seconds < 0)
        slide.Seconds = 0;
    return slide;
}

// Absolute and empty paths are returned unchanged. Relative ones are joined to the slideshow's
// folder.
std::string Resolved(const std::string& path, const std::string& folder)
{
    if (path.empty() || path.front() == '/')
        return path;
    return (std::filesystem::path(folder) / path).string();
}

} // namespace

bool IsSlideshow(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    // Only the first element is checked, not the whole document.
    return xml.readNextStartElement() && xml.name() == u"background";
}

std::optional<std::string> SlideshowPicture(const QByteArray& bytes, const std::string& folder, const QDateTime& now)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"background")
        throw std::runtime_error("not a slideshow");
    QDateTime start;
    std::vector<Slide> slides;
    double total = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"starttime") {
            // A later <starttime> replaces an earlier one.
            start = ReadStart(xml);
        } else if (xml.name() == u"static" || xml.name() == u"transition") {
            // The name is tested before ReadSlide consumes the element.
            slides.push_back(ReadSlide(xml, xml.name() == u"transition"));
            total += slides.back().Seconds;
        } else {
            xml.skipCurrentElement();
        }
    }
    // Checked after the loop because readNextStartElement returns false both at the end and on an
    // error.
    if (xml.hasError())
        throw std::runtime_error("the slideshow is not well-formed XML: " + xml.errorString().toStdString());
    if (slides.empty())
        return std::nullopt;
    double position = 0;
    if (start.isValid() && total > 0)
        position = std::fmod(std::max(0.0, double(start.msecsTo(now)) / 1000), total);
    for (const Slide& slide : slides) {
        // When every duration is 0, no `position < Seconds` holds, so the last slide is taken.
        if (position < slide.Seconds || &slide == &slides.back()) {
            // A 10 s transition at a position of 5 shows its <to> picture.
            const bool second = !slide.To.empty() && position >= slide.Seconds / 2;
            const std::string& picture = second ? slide.To : slide.From;
            if (picture.empty())
                return std::nullopt;
            return Resolved(picture, folder);
        }
        // This makes the position relative to the next slide.
        position -= slide.Seconds;
    }
    return std::nullopt;
}

} // namespace Chimora::ImageUtils
