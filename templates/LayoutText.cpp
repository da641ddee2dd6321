// The text node: one line, shrunk or elided to fit, or wrapped at Qt's line breaks; a word
// in a script the text's face does not cover is set in a face that does.
#include "Layout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <unordered_map>

namespace Layout {

namespace {

// Font metrics are shared by every text of the same font.
const QFontMetricsF &metricsFor(const QFont &font)
{
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(font));
    return *it.value();
}

// Control characters would draw as boxes or break lines; one-line texts show line breaks
// as blanks, wrapped texts break there.
QString cleaned(QString content, TextMode mode)
{
    // A Windows line end is one break, not two.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : content) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = mode == TextMode::wrapped ? QChar::LineSeparator : QChar(u' ');
        else if (c == u'\t' || c.category() == QChar::Other_Control)
            c = u' ';
    }
    return content;
}

// ---- faces for foreign words ------------------------------------------------------------

// The writing system of a script, for asking the font database which faces cover it; Any
// for scripts it has none for.
QFontDatabase::WritingSystem writingSystemFor(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Greek:
        return QFontDatabase::Greek;
    case QChar::Script_Cyrillic:
        return QFontDatabase::Cyrillic;
    case QChar::Script_Armenian:
        return QFontDatabase::Armenian;
    case QChar::Script_Hebrew:
        return QFontDatabase::Hebrew;
    case QChar::Script_Arabic:
        return QFontDatabase::Arabic;
    case QChar::Script_Syriac:
        return QFontDatabase::Syriac;
    case QChar::Script_Thaana:
        return QFontDatabase::Thaana;
    case QChar::Script_Devanagari:
        return QFontDatabase::Devanagari;
    case QChar::Script_Bengali:
        return QFontDatabase::Bengali;
    case QChar::Script_Gurmukhi:
        return QFontDatabase::Gurmukhi;
    case QChar::Script_Gujarati:
        return QFontDatabase::Gujarati;
    case QChar::Script_Oriya:
        return QFontDatabase::Oriya;
    case QChar::Script_Tamil:
        return QFontDatabase::Tamil;
    case QChar::Script_Telugu:
        return QFontDatabase::Telugu;
    case QChar::Script_Kannada:
        return QFontDatabase::Kannada;
    case QChar::Script_Malayalam:
        return QFontDatabase::Malayalam;
    case QChar::Script_Sinhala:
        return QFontDatabase::Sinhala;
    case QChar::Script_Thai:
        return QFontDatabase::Thai;
    case QChar::Script_Lao:
        return QFontDatabase::Lao;
    case QChar::Script_Tibetan:
        return QFontDatabase::Tibetan;
    case QChar::Script_Myanmar:
        return QFontDatabase::Myanmar;
    case QChar::Script_Georgian:
        return QFontDatabase::Georgian;
    case QChar::Script_Khmer:
        return QFontDatabase::Khmer;
    case QChar::Script_Han:
        return QFontDatabase::SimplifiedChinese;
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return QFontDatabase::Japanese;
    case QChar::Script_Hangul:
        return QFontDatabase::Korean;
    case QChar::Script_Ogham:
        return QFontDatabase::Ogham;
    case QChar::Script_Runic:
        return QFontDatabase::Runic;
    case QChar::Script_Nko:
        return QFontDatabase::Nko;
    default:
        return QFontDatabase::Any;
    }
}

// Whether a face is made for a script: holding a letter or two of it is not enough (a face
// may map a lone letter of another alphabet to a glyph of its own design).
bool covers(const QString &family, QChar::Script script)
{
    if (script == QChar::Script_Latin || script == QChar::Script_Common ||
        script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return true;
    thread_local QHash<QPair<QString, int>, bool> known;
    const QPair<QString, int> key(family, int(script));
    auto it = known.find(key);
    if (it == known.end()) {
        const QFontDatabase::WritingSystem system = writingSystemFor(script);
        it = known.insert(key, system != QFontDatabase::Any &&
                                   QFontDatabase::writingSystems(family).contains(system));
    }
    return it.value();
}

// The face for a word in `script`, which `font`'s own face does not cover: the system's
// general face when it covers the script, otherwise the first proportional face that does.
// The rest of `font`'s fallbacks (the emoji face) stay behind it.
QFont fallbackFont(const QFont &font, QChar::Script script)
{
    thread_local QHash<int, QString> chosen;
    auto it = chosen.find(int(script));
    if (it == chosen.end()) {
        const QString general =
            QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        const QFontDatabase::WritingSystem system = writingSystemFor(script);
        QString family = general;
        if (system != QFontDatabase::Any &&
            !QFontDatabase::writingSystems(general).contains(system)) {
            const QStringList candidates = QFontDatabase::families(system);
            for (const QString &candidate : candidates) {
                if (!QFontDatabase::isFixedPitch(candidate) &&
                    !covers(candidate, QChar::Script_Han)) {
                    family = candidate;
                    break;
                }
            }
            if (family == general && !candidates.isEmpty())
                family = candidates.first();
        }
        it = chosen.insert(int(script), family);
    }
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    families[0] = it.value();
    QFont result(font);
    result.setFamilies(families);
    return result;
}

// ---- text ---------------------------------------------------------------------------------

class Text final : public Node
{
public:
    Text(QString content, QFont font, QColor color, TextMode mode)
        : m_content(cleaned(std::move(content), mode)), m_font(std::move(font)), m_color(color),
          m_mode(mode), m_metrics(metricsFor(m_font))
    {
        m_lineHeight = m_metrics.height();
        findRuns();
        if (m_mode != TextMode::wrapped || !m_content.contains(QChar::LineSeparator))
            m_naturalWidth = advance(0, int(m_content.size()));
        else
            m_naturalWidth = -1; // worked out by a line layout
    }

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const int length = int(m_content.size());
        if (m_mode == TextMode::shrinkToFit) {
            if (m_naturalWidth <= rect.width() + 0.01 || m_naturalWidth <= 0) {
                emitRange(0, length, rect.left(), rect.top(), out);
                return;
            }
            // Smaller, centred on the line's middle, the whole text within the room.
            const double scale = std::max(rect.width(), 0.0) / m_naturalWidth;
            const double top = rect.top() + m_lineHeight * (1 - scale) / 2;
            emitRange(0, length, rect.left(), top, out, scale);
            return;
        }
        if (m_mode == TextMode::oneLine) {
            if (m_naturalWidth <= rect.width() + 0.01)
                emitRange(0, length, rect.left(), rect.top(), out);
            else if (m_runs.empty())
                emitLine(m_metrics.elidedText(m_content, Qt::ElideRight, rect.width() + 0.01),
                         m_font, rect.left(), rect.top(), rect.width(), out);
            else
                emitElided(rect, out);
            return;
        }
        if (m_naturalWidth >= 0 && m_naturalWidth <= rect.width() + 0.01) {
            emitRange(0, length, rect.left(), rect.top(), out);
            return;
        }
        // Break the lines at the width the text was offered when it took this size, not at
        // the (narrower) width of its widest line: breaking there again can push a word on
        // to one more line than was measured, which would then overlap what follows.
        const QSizeF offered = proposalFor(rect.size());
        const double width =
            offered == rect.size() ? rect.width() + 0.05 : std::max(offered.width(), rect.width());
        const auto lines = breakLines(width);
        double y = rect.top();
        for (const auto &line : lines) {
            emitRange(line.start, line.start + line.length, rect.left(), y, out);
            y += m_lineHeight;
        }
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        const double width = proposal.width();
        if (m_mode != TextMode::wrapped)
            return {std::min(m_naturalWidth, width), m_lineHeight};
        if (m_naturalWidth >= 0 && m_naturalWidth <= width + 0.01)
            return {m_naturalWidth, m_lineHeight};
        if (width < 1) // only asked to learn how far the text can shrink
            return {0, m_lineHeight};
        const auto lines = breakLines(width);
        double widest = 0;
        for (const auto &line : lines)
            widest = std::max(widest, line.width);
        return {std::min(widest, width), m_lineHeight * double(std::max<size_t>(lines.size(), 1))};
    }

private:
    struct Line
    {
        int start;
        int length; // without the blanks and breaks that end it
        double width;
    };

    // A stretch of the text set in a face other than the text's own.
    struct Run
    {
        int start;
        int end;
        QFont font;
    };

    // A word (a stretch between blanks) that holds a letter of a script the text's face
    // does not cover is set wholly in a face that does, so that its letters match.
    void findRuns()
    {
        const QString family =
            m_font.families().isEmpty() ? m_font.family() : m_font.families().first();
        const int length = int(m_content.size());
        int i = 0;
        while (i < length) {
            while (i < length && isBreak(m_content[i]))
                ++i;
            const int start = i;
            std::optional<QChar::Script> foreign;
            while (i < length && !isBreak(m_content[i])) {
                char32_t code = m_content[i].unicode();
                if (QChar::isHighSurrogate(code) && i + 1 < length &&
                    m_content[i + 1].isLowSurrogate()) {
                    code = QChar::surrogateToUcs4(m_content[i], m_content[i + 1]);
                    ++i;
                }
                ++i;
                const QChar::Script script = QChar::script(code);
                if (!foreign && !covers(family, script))
                    foreign = script;
            }
            m_longestWord = std::max(m_longestWord, i - start);
            if (!foreign)
                continue;
            QFont face = fallbackFont(m_font, *foreign);
            // Neighbouring foreign words in the same face make one stretch, blanks included.
            if (!m_runs.empty() && m_runs.back().font == face &&
                onlyBreaks(m_runs.back().end, start))
                m_runs.back().end = i;
            else
                m_runs.push_back({start, i, std::move(face)});
        }
    }

    static bool isBreak(QChar c) { return c == u' ' || c == QChar::LineSeparator; }

    bool onlyBreaks(int from, int to) const
    {
        for (int i = from; i < to; ++i) {
            if (!isBreak(m_content[i]))
                return false;
        }
        return true;
    }

    // The stretches of [from, to) with their faces, in order.
    template <typename Visit> void forEachPart(int from, int to, Visit visit) const
    {
        int position = from;
        for (const Run &run : m_runs) {
            if (run.end <= position)
                continue;
            if (run.start >= to)
                break;
            if (run.start > position)
                visit(position, run.start, m_font);
            const int end = std::min(run.end, to);
            visit(std::max(run.start, position), end, run.font);
            position = end;
        }
        if (position < to)
            visit(position, to, m_font);
    }

    double advance(int from, int to) const
    {
        double width = 0;
        forEachPart(from, to, [&](int a, int b, const QFont &face) {
            width += metricsFor(face).horizontalAdvance(m_content.mid(a, b - a));
        });
        return width;
    }

    // The line layout of the whole text, each stretch in its face.
    std::unique_ptr<QTextLayout> wholeLayout() const
    {
        auto layout = std::make_unique<QTextLayout>(m_content, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        if (!m_runs.empty()) {
            QList<QTextLayout::FormatRange> formats;
            for (const Run &run : m_runs) {
                QTextLayout::FormatRange range;
                range.start = run.start;
                range.length = run.end - run.start;
                range.format.setFont(run.font);
                formats << range;
            }
            layout->setFormats(formats);
        }
        return layout;
    }

    // The lines of the text broken at `width`. The page split builds and measures a page's
    // nodes many times over: a long text keeps its lines per width, so it is broken once.
    std::vector<Line> breakLines(double width) const
    {
        if (m_content.size() < longText)
            return breakLinesAnew(width);
        struct Key
        {
            QString content;
            QString font;
            double width;
            bool operator==(const Key &) const = default;
        };
        struct KeyHash
        {
            size_t operator()(const Key &key) const
            {
                return qHashMulti(0, key.content, key.font, key.width);
            }
        };
        thread_local std::unordered_map<Key, std::vector<Line>, KeyHash> known;
        Key key{m_content, m_font.key(), width};
        auto it = known.find(key);
        if (it == known.end()) {
            if (known.size() >= 32)
                known.clear();
            it = known.emplace(std::move(key), breakLinesAnew(width)).first;
        }
        return it->second;
    }

    // The text is laid out whole, so that every break is decided as Qt decides it for the
    // whole text: what may break where (figures, Hebrew hyphens, Thai words, flags) depends
    // on the letters on both sides of a line's end and start, often many letters away.
    //
    // Qt's line breaker, filling a line by words, first walks the line's first word to its
    // end; a word longer than the line does not fit, so the line is filled again letter by
    // letter (WrapAnywhere). In a word of many thousand letters every line would cost the
    // whole rest of the word. A line whose first word runs far past what the line holds is
    // therefore filled letter by letter straight away: the word does not fit, and Qt's own
    // second pass gives the same line.
    std::vector<Line> breakLinesAnew(double width) const
    {
        std::vector<Line> lines;
        const int length = int(m_content.size());
        const double lineWidth = std::min(width, double(unbounded));
        std::unique_ptr<QTextLayout> layout = wholeLayout();
        const QTextOption byWords = layout->textOption();
        QTextOption byLetters = byWords;
        byLetters.setWrapMode(QTextOption::WrapAnywhere);
        layout->beginLayout();
        // Where Qt's line breaker ends a word: before a blank or at a line break opportunity
        // (Unicode's line breaking, which QTextLayout breaks by too), and at the text's end.
        const bool longWords = m_longestWord > longWord;
        std::vector<int> wordEnds; // those before the text's end
        if (longWords) {
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, m_content);
            qsizetype next = breaks.toNextBoundary();
            for (int i = 1; i < length; ++i) {
                while (next >= 0 && next < i)
                    next = breaks.toNextBoundary();
                if (next == i || m_content[i].isSpace())
                    wordEnds.push_back(i);
            }
        }
        const auto wordEndAfter = [&wordEnds, length](int start) {
            const auto end = std::upper_bound(wordEnds.begin(), wordEnds.end(), start);
            return end == wordEnds.end() ? length : *end;
        };
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            const int start = line.textStart();
            bool fillByWords = true;
            // (A line starting with blanks, as after a line break, is left to Qt.)
            if (longWords && start < length && !m_content[start].isSpace() &&
                !isBreak(m_content[start])) {
                const int wordEnd = wordEndAfter(start);
                if (wordEnd - start > longWord) {
                    layout->setTextOption(byLetters);
                    line.setLineWidth(lineWidth);
                    layout->setTextOption(byWords);
                    // A first word ending within twice what the line holds (and some) is
                    // walked as Qt walks it, which costs little; it may even fit.
                    fillByWords = wordEnd - start <= 2 * line.textLength() + 64;
                }
            }
            if (fillByWords)
                line.setLineWidth(lineWidth);
            int taken = line.textLength();
            while (taken > 0 && isBreak(m_content[start + taken - 1]))
                --taken;
            lines.push_back({start, taken, std::min(line.naturalTextWidth(), width)});
        }
        layout->endLayout();
        return lines;
    }

    // One line of [from, to) from `x`, each stretch in its face, all scaled by `scale`.
    void emitRange(int from, int to, double x, double top, DisplayList &out, double scale = 1) const
    {
        if (m_runs.empty()) {
            const QString part = m_content.mid(from, to - from);
            emitLine(part, m_font, x, top, m_metrics.horizontalAdvance(part) * scale, out, scale);
            return;
        }
        double offset = 0;
        forEachPart(from, to, [&](int a, int b, const QFont &face) {
            const QString part = m_content.mid(a, b - a);
            const double width = metricsFor(face).horizontalAdvance(part);
            emitLine(part, face, x + offset * scale, top, width * scale, out, scale);
            offset += width;
        });
    }

    // A one-line text of several faces, cut with an ellipsis to fit the rectangle.
    void emitElided(const QRectF &rect, DisplayList &out) const
    {
        const QString ellipsis(QChar(0x2026));
        const int length = int(m_content.size());
        // The longest start that leaves room for the ellipsis (in the face of the stretch it
        // follows), never splitting a surrogate pair.
        auto fits = [&](int cut) {
            QFont face = m_font;
            forEachPart(cut > 0 ? cut - 1 : 0, std::max(cut, 1),
                        [&](int, int, const QFont &f) { face = f; });
            return advance(0, cut) + metricsFor(face).horizontalAdvance(ellipsis) <=
                   rect.width() + 0.01;
        };
        int low = 0;
        int high = length;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        if (low > 0 && low < length && m_content[low].isLowSurrogate())
            --low;
        emitRange(0, low, rect.left(), rect.top(), out);
        QFont face = m_font;
        forEachPart(low > 0 ? low - 1 : 0, std::max(low, 1),
                    [&](int, int, const QFont &f) { face = f; });
        const double x = rect.left() + advance(0, low);
        emitLine(ellipsis, face, x, rect.top(), metricsFor(face).horizontalAdvance(ellipsis), out);
    }

    void emitLine(const QString &line, const QFont &face, double x, double top, double width,
                  DisplayList &out, double scale = 1) const
    {
        if (line.isEmpty())
            return;
        DisplayItem item;
        item.kind = DisplayItem::Kind::text;
        item.rect = QRectF(x, top, width, m_lineHeight * scale);
        item.color = m_color;
        item.text = line;
        item.font = face;
        item.baseline = top + m_metrics.ascent() * scale;
        item.scale = scale;
        out.push_back(std::move(item));
    }

    QString m_content;
    QFont m_font;
    QColor m_color;
    TextMode m_mode;
    const QFontMetricsF &m_metrics;
    std::vector<Run> m_runs; // empty: the whole text in m_font
    // The letters of the longest stretch between blanks; beyond longWord a line whose first
    // word is far longer than the line is filled letter by letter (see breakLinesAnew()).
    int m_longestWord = 0;
    static constexpr int longWord = 200;
    // Texts at least this long keep their broken lines (see breakLines()).
    static constexpr int longText = 1000;
    double m_lineHeight = 0;
    double m_naturalWidth = 0;
};

} // namespace

NodePtr text(QString content, QFont font, QColor color, TextMode mode)
{
    return std::make_shared<Text>(std::move(content), std::move(font), color, mode);
}

} // namespace Layout
