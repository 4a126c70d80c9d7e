#include "calendar/feed/normalizer.h"

#include <algorithm>
#include <array>
#include <bit>

namespace tidemark {

namespace {

const NormalizerStep kSteps[] = {
    {u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", u""},
    {u"<weeklyevents>", u""},
    {u"<event>", u""},
    {u"<![CDATA[", u""},
    {u"]]>", u""},
    {u"</date>", u""},
    {u"<time>", u" "},
    {u"<impact />", u"<impact>Unknown</impact>"},
    {u"10-y Bond", u" 10 Year Bond"},
    {u"&", u"&&"},
    {u" m/m", u" : Month Over Month"},
    {u" q/q", u" : Quarter Over Quarter"},
    {u" y/y", u" : Year Over Year"},
    {u"<previous />", u""},
    {u"<forecast />", u""},
    {u"<previous/>", u""},
    {u"<forecast/>", u""},
    {u"</event>", u""},
    {u"</weeklyevents>", u""},
    {u"\x0B", u""},
    {u"pm<i>", u" PM<i>"},
    {u"am<i>", u" AM<i>"},
    {u"|", u" @ "},
    {u"\r\n", u""},
    {u"\r", u""},
    {u"\t", u""},
    {u"\n", u""},
};
constexpr int kStepCount = int(sizeof(kSteps) / sizeof(kSteps[0]));

// What the one-pass form needs to know about the steps, built once.
struct Tables
{
    // For each Latin-1 character: a bit set of the steps whose text starts
    // with it (steps are tried in their order, which never matters because no
    // step's text overlaps another's).
    std::array<quint32, 256> startsWith{};
    // For each ASCII character: the steps whose text goes on with it; and the
    // steps of a single character. A candidate must pass both first and
    // second character, which leaves one or two steps to compare at a "<".
    std::array<quint32, 128> secondIs{};
    quint32 single = 0;
    // Characters that every step removes wherever they stand: each has a
    // step of its own that drops it, every step that holds one is made of
    // such characters and drops them all, and no replacement brings one in.
    // A run of them goes in one piece, whatever steps it is cut into.
    std::array<bool, 128> dropped{};
    // Character pairs that occur inside some step's text: only a join of such
    // a pair can create a match the one-pass form would miss.
    std::array<std::array<bool, 128>, 128> pairs{};
    // The steps whose text holds each such pair.
    std::array<std::array<quint32, 128>, 128> pairSteps{};
    qsizetype longest = 0;

    Tables()
    {
        for (int s = 0; s < kStepCount; ++s) {
            const QStringView find = kSteps[s].find;
            startsWith[find.front().unicode() & 0xFF] |= (1u << s);
            if (find.size() == 1)
                single |= (1u << s);
            else
                secondIs[find[1].unicode() & 0x7F] |= (1u << s);
            longest = std::max(longest, find.size());
            for (qsizetype i = 0; i + 1 < find.size(); ++i) {
                pairs[find[i].unicode() & 0x7F][find[i + 1].unicode() & 0x7F] = true;
                pairSteps[find[i].unicode() & 0x7F][find[i + 1].unicode() & 0x7F] |= (1u << s);
            }
            if (find.size() == 1 && kSteps[s].replaceWith.isEmpty() && find.front().unicode() < 128)
                dropped[find.front().unicode()] = true;
        }
        const auto isDropped = [this](QChar c) { return c.unicode() < 128 && dropped[c.unicode()]; };
        bool changed = true;
        while (changed) {
            changed = false;
            for (int s = 0; s < kStepCount; ++s) {
                const QStringView find = kSteps[s].find;
                const QStringView with = kSteps[s].replaceWith;
                const bool dropsAll = with.isEmpty() && std::all_of(find.begin(), find.end(), isDropped);
                for (const QChar c : find) {
                    if (!dropsAll && isDropped(c)) {
                        dropped[c.unicode()] = false;
                        changed = true;
                    }
                }
                for (const QChar c : with) {
                    if (isDropped(c)) {
                        dropped[c.unicode()] = false;
                        changed = true;
                    }
                }
            }
        }
    }
    bool isDropped(char16_t c) const { return c < 128 && dropped[c]; }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

// Step texts are plain ASCII, so a pair with any other character cannot join
// into a match.
bool mayJoin(QChar left, QChar right)
{
    const char16_t l = left.unicode();
    const char16_t r = right.unicode();
    return l < 128 && r < 128 && tables().pairs[l][r];
}

// find occurs at p, whose first character is known to match.
inline bool occursAt(const QChar *p, qsizetype available, QStringView find)
{
    if (available < find.size())
        return false;
    for (qsizetype k = 1; k < find.size(); ++k) {
        if (p[k] != find[k])
            return false;
    }
    return true;
}

// True when some step's text ends in left and goes on in right, across the
// point where a removed text joined them.
bool matchAcrossJoin(QStringView left, QStringView right)
{
    if (left.isEmpty() || right.isEmpty() || !mayJoin(left.back(), right.front()))
        return false;
    // Only the steps whose text holds the pair can match across it.
    quint32 steps = tables().pairSteps[left.back().unicode()][right.front().unicode()];
    while (steps) {
        const int s = std::countr_zero(steps);
        steps &= steps - 1;
        const QStringView find = kSteps[s].find;
        for (qsizetype k = 1; k < find.size(); ++k) {
            // k characters on the left, the rest on the right
            if (find[k - 1] == left.back() && find[k] == right.front() && k <= left.size() &&
                find.size() - k <= right.size() && left.endsWith(find.first(k)) &&
                right.startsWith(find.sliced(k)))
                return true;
        }
    }
    return false;
}

// True when some step's text occurs in window across position cut (starting
// before it and ending after it).
bool matchAcross(QStringView window, qsizetype cut)
{
    // Such a match holds the two characters on either side of the cut, so
    // only the steps whose text holds that pair can make it.
    if (cut <= 0 || cut >= window.size())
        return false;
    const char16_t l = window[cut - 1].unicode();
    const char16_t r = window[cut].unicode();
    if (l >= 128 || r >= 128)
        return false;
    quint32 steps = tables().pairSteps[l][r];
    while (steps) {
        const int s = std::countr_zero(steps);
        steps &= steps - 1;
        const QStringView find = kSteps[s].find;
        const qsizetype first = std::max<qsizetype>(0, cut - find.size() + 1);
        for (qsizetype start = first; start < cut && start + find.size() <= window.size(); ++start) {
            if (std::equal(find.begin(), find.end(), window.begin() + start))
                return true;
        }
    }
    return false;
}

} // namespace

QString normalizeStepByStep(const QString &text)
{
    QString out = text;
    for (const NormalizerStep &step : kSteps)
        out.replace(step.find.toString(), step.replaceWith.toString(), Qt::CaseSensitive);
    return out;
}

namespace {

// The one pass's output, written through a pointer behind whatever target
// already holds, since the pass appends a short piece at almost every
// replacement. Joins are checked against this pass's own text only.
class Output
{
public:
    Output(QString &target, qsizetype reserve) : m_target(target), m_base(target.size())
    {
        m_target.resize(m_base + std::max<qsizetype>(reserve, 16));
    }
    void append(const QChar *from, qsizetype count)
    {
        if (count <= 0)
            return;
        room(count);
        std::copy_n(from, count, m_target.data() + m_base + m_size);
        m_size += count;
    }
    void append(QStringView piece) { append(piece.data(), piece.size()); }
    qsizetype size() const { return m_size; }
    QStringView view() const { return QStringView(m_target.constData() + m_base, m_size); }
    void finish() { m_target.truncate(m_base + m_size); }
    // Puts other in place of this pass's text.
    void replaceWith(const QString &other)
    {
        m_target.truncate(m_base);
        m_target.append(other);
    }

private:
    void room(qsizetype count)
    {
        const qsizetype free = m_target.size() - m_base - m_size;
        if (free < count)
            m_target.resize(m_base + std::max(2 * (m_target.size() - m_base), m_size + count));
    }
    QString &m_target;
    const qsizetype m_base;
    qsizetype m_size = 0;
};

// The one pass over text, appended to target (which text must not point
// into); where a join makes it fall back to the step-by-step form, that
// form's text stands in its place.
void appendOnePass(QString &target, QStringView text)
{
    const Tables &t = tables();
    const qsizetype n = text.size();
    Output out(target, n + n / 8);
    const QChar *in = text.data();
    const auto stepByStep = [&] { out.replaceWith(normalizeStepByStep(text.toString())); };

    // A replacement joins the text on its two sides. Sequentially, a later
    // step sees that join and may match across it; the one pass never looks
    // back. Such joins need an unusual feed, so rather than model them we
    // check each join and hand the rare text to the step-by-step form.
    auto joinIsSafe = [&](qsizetype nextIn) {
        // Most joins meet two characters that no step's text holds side by side.
        if (out.size() == 0 || nextIn >= n)
            return true;
        const char16_t l = out.view().back().unicode();
        const char16_t r = in[nextIn].unicode();
        if (l >= 128 || r >= 128 || !t.pairs[l][r])
            return true;
        return !matchAcrossJoin(out.view(), text.sliced(nextIn));
    };

    qsizetype i = 0;
    qsizetype copied = 0; // text before this is in out already
    while (i < n) {
        const char16_t c = in[i].unicode();
        quint32 candidates = c < 256 ? t.startsWith[c] : 0u;
        if (!candidates) {
            ++i;
            continue;
        }
        if (t.isDropped(c)) {
            qsizetype end = i + 1;
            while (end < n && t.isDropped(in[end].unicode()))
                ++end;
            out.append(in + copied, i - copied);
            if (!joinIsSafe(end))
                return stepByStep();
            i = end;
            copied = end;
            continue;
        }
        const char16_t second = i + 1 < n ? in[i + 1].unicode() : 0;
        candidates &= t.single | (second < 128 ? t.secondIs[second] : 0u);
        int matched = -1;
        while (candidates) {
            const int s = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const QStringView find = kSteps[s].find;
            if (occursAt(in + i, n - i, find)) {
                matched = s;
                break;
            }
        }
        if (matched < 0) {
            ++i;
            continue;
        }
        // Untouched text goes over in one piece.
        out.append(in + copied, i - copied);
        const QStringView find = kSteps[matched].find;
        const QStringView with = kSteps[matched].replaceWith;
        const qsizetype before = out.size();
        const qsizetype next = i + find.size();
        if (with.isEmpty()) {
            if (!joinIsSafe(next))
                return stepByStep();
        } else {
            // The inserted text against what precedes it, then against what follows.
            if (before > 0 && mayJoin(out.view().at(before - 1), with.front())) {
                const qsizetype from = std::max<qsizetype>(0, before - t.longest);
                const QString window = out.view().mid(from, before - from).toString() + with.toString() +
                                       text.mid(next, t.longest).toString();
                if (matchAcross(window, before - from))
                    return stepByStep();
            }
            out.append(with);
            if (!joinIsSafe(next))
                return stepByStep();
        }
        i = next;
        copied = next;
    }
    out.append(in + copied, n - copied);
    out.finish();
}

} // namespace

QString normalizeOnePass(QStringView text)
{
    QString out;
    if (text.isEmpty()) {
        // The same empty text as a pass over nothing always gave.
        out.reserve(0);
        return out;
    }
    appendOnePass(out, text);
    return out;
}

void appendNormalized(QString &out, QStringView text)
{
    if (!text.isEmpty())
        appendOnePass(out, text);
}

} // namespace tidemark
