#include "platform/inifile.h"

#include "platform/codepage.h"
#include "platform/safefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <functional>

namespace tidemark::inifile {

namespace {

// Editors that save UTF-8 may put this mark first. It is no part of the first
// line (which would then name no section), and the file keeps it.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

bool startsWithMark(const QByteArray &content)
{
    return content.startsWith(kUtf8Mark);
}

struct Line
{
    qsizetype start = 0; // first byte
    qsizetype end = 0;   // one past the last byte before the line end
    qsizetype next = 0;  // first byte of the next line
};

QList<Line> splitLines(const QByteArray &content)
{
    QList<Line> lines;
    qsizetype at = 0;
    const qsizetype n = content.size();
    while (at < n) {
        Line line;
        line.start = at;
        while (at < n && content[at] != '\n' && content[at] != '\r')
            ++at;
        line.end = at;
        if (at < n && content[at] == '\r')
            ++at;
        if (at < n && content[at] == '\n' && (at == line.end || content[at - 1] == '\r'))
            ++at;
        line.next = at;
        lines.append(line);
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from);
}

bool sameName(QByteArrayView bytes, const QString &name)
{
    return codepage::toText(trimmed(bytes).toByteArray()).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, or false.
bool sectionName(QByteArrayView line, QByteArrayView *name)
{
    const QByteArrayView t = trimmed(line);
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = t.sliced(1, close - 1);
    return true;
}

// The position of "=" in a key line, or -1 (blank lines, comments).
qsizetype keyLineEquals(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t.startsWith(';'))
        return -1;
    return line.indexOf('=');
}

struct SectionSpan
{
    int header = -1;   // line index of "[section]"
    int lastLine = -1; // last non-blank line of the section
    int endLine = -1;  // first line after the section
};

SectionSpan findSection(const QByteArray &content, const QList<Line> &lines, const QString &section)
{
    SectionSpan span;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArrayView text(content.constData() + lines[i].start, lines[i].end - lines[i].start);
        QByteArrayView name;
        if (sectionName(text, &name)) {
            if (span.header >= 0) {
                span.endLine = i;
                return span;
            }
            if (sameName(name, section)) {
                span.header = i;
                span.lastLine = i;
            }
            continue;
        }
        if (span.header >= 0 && !trimmed(text).isEmpty())
            span.lastLine = i;
    }
    if (span.header >= 0)
        span.endLine = int(lines.size());
    return span;
}

int findKey(const QByteArray &content, const QList<Line> &lines, const SectionSpan &span, const QString &key)
{
    for (int i = span.header + 1; i < span.endLine; ++i) {
        const QByteArrayView text(content.constData() + lines[i].start, lines[i].end - lines[i].start);
        const qsizetype eq = keyLineEquals(text);
        if (eq >= 0 && sameName(text.first(eq), key))
            return i;
    }
    return -1;
}

QString unquoted(QByteArrayView raw)
{
    QByteArrayView v = trimmed(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return codepage::toText(v.toByteArray());
}

// Settings files that could not be read in this run, with the reason. Such a
// file is never written over while the program runs: it may hold the user's
// settings in a form this run could not take in.
QHash<QString, QString> &refusedFiles()
{
    static QHash<QString, QString> refused;
    return refused;
}
QMutex g_refusedLock;

QString refusedKey(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

bool readAll(const QString &file, QByteArray *content, QString *error)
{
    {
        const QMutexLocker lock(&g_refusedLock);
        const auto it = refusedFiles().constFind(refusedKey(file));
        if (it != refusedFiles().constEnd()) {
            if (error)
                *error = *it;
            return false;
        }
    }
    const FileReadResult read = readOwnFile(file, kSettingsFileLimit);
    if (read.outcome == FileReadResult::Absent) {
        content->clear();
        return true;
    }
    if (!read.ok()) {
        const QString reason = read.reason + QStringLiteral("; it is left as it is");
        const QMutexLocker lock(&g_refusedLock);
        refusedFiles().insert(refusedKey(file), reason);
        if (error)
            *error = reason;
        return false;
    }
    *content = read.bytes;
    return true;
}

} // namespace

QString valueIn(const QByteArray &content, const QString &section, const QString &key, bool *found)
{
    if (startsWithMark(content))
        return valueIn(content.sliced(qstrlen(kUtf8Mark)), section, key, found);
    if (found)
        *found = false;
    const QList<Line> lines = splitLines(content);
    const SectionSpan span = findSection(content, lines, section);
    if (span.header < 0)
        return {};
    const int i = findKey(content, lines, span, key);
    if (i < 0)
        return {};
    if (found)
        *found = true;
    const QByteArrayView text(content.constData() + lines[i].start, lines[i].end - lines[i].start);
    return unquoted(text.sliced(text.indexOf('=') + 1));
}

QByteArray withValues(const QByteArray &content, const QString &section, const Values &values)
{
    if (startsWithMark(content))
        return kUtf8Mark + withValues(content.sliced(qstrlen(kUtf8Mark)), section, values);
    QByteArray out = content;
    for (const auto &[key, value] : values) {
        const QList<Line> lines = splitLines(out);
        const SectionSpan span = findSection(out, lines, section);
        const QByteArray encodedValue = codepage::fromText(value);
        if (span.header < 0) {
            if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
                out += "\r\n";
            out += '[' + codepage::fromText(section.trimmed()) + "]\r\n";
            out += codepage::fromText(key.trimmed()) + '=' + encodedValue + "\r\n";
            continue;
        }
        const int i = findKey(out, lines, span, key);
        if (i >= 0) {
            // Keep the key as the file spells it, and the line's own ending.
            const qsizetype valueStart = out.indexOf('=', lines[i].start) + 1;
            out.replace(valueStart, lines[i].end - valueStart, encodedValue);
            continue;
        }
        const Line &last = lines[span.lastLine];
        QByteArray insert = codepage::fromText(key.trimmed()) + '=' + encodedValue + "\r\n";
        if (last.next == last.end) // the section's last line ends the file without a line end
            insert.prepend("\r\n");
        out.insert(last.next, insert);
    }
    return out;
}

QString entryProblem(const QString &section, const QString &key, const QString &value)
{
    const auto hasBreak = [](const QString &s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QChar(u'\0'));
    };
    if (section.trimmed().isEmpty())
        return QStringLiteral("the section name is empty");
    if (hasBreak(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("the section name \"") + section + QStringLiteral("\" cannot be stored");
    if (key.trimmed().isEmpty())
        return QStringLiteral("the key name is empty");
    if (hasBreak(key) || key.contains(QLatin1Char('=')) || key.trimmed().startsWith(QLatin1Char('[')) ||
        key.trimmed().startsWith(QLatin1Char(';')))
        return QStringLiteral("the key name \"") + key + QStringLiteral("\" cannot be stored");
    if (hasBreak(value))
        return QStringLiteral("the value of ") + key +
               QStringLiteral(" holds a line break or a NUL character");
    return {};
}

QString readValue(const QString &file, const QString &section, const QString &key)
{
    QByteArray content;
    if (!readAll(file, &content, nullptr))
        return {};
    return valueIn(content, section, key);
}

bool readContent(const QString &file, QByteArray *content, QString *error)
{
    return readAll(file, content, error);
}

QString readProblem(const QString &file)
{
    const QMutexLocker lock(&g_refusedLock);
    return refusedFiles().value(refusedKey(file));
}

QByteArray withoutKeys(const QByteArray &content, const QString &section, const QStringList &keys)
{
    if (startsWithMark(content))
        return kUtf8Mark + withoutKeys(content.sliced(qstrlen(kUtf8Mark)), section, keys);
    QByteArray out = content;
    for (const QString &key : keys) {
        const QList<Line> lines = splitLines(out);
        const SectionSpan span = findSection(out, lines, section);
        if (span.header < 0)
            return out;
        const int i = findKey(out, lines, span, key);
        if (i >= 0)
            out.remove(lines[i].start, lines[i].next - lines[i].start);
    }
    return out;
}

namespace {

// Reads the file, changes its bytes and replaces it in one step; on failure
// the file is as it was, and error says why.
bool rewrite(const QString &file, const std::function<QByteArray(const QByteArray &)> &change, QString *error)
{
    QByteArray content;
    if (!readAll(file, &content, error))
        return false;
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray changed = change(content);
    // The same bytes need no new copy of the file, nor the wait for the disk
    // that replacing it takes; where the copy could not be made, the attempt
    // below says why, as for any other change.
    const QFileInfo existing(file);
    if (changed == content && existing.exists() && existing.isWritable() && QFileInfo(folder).isWritable())
        return true;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    const FileWriteResult written = writeFileAtomically(file, changed);
    if (!written && error)
        *error = written.reason;
    return written.ok;
}

} // namespace

bool writeValues(const QString &file, const QString &section, const Values &values, QString *error)
{
    for (const auto &[key, value] : values) {
        const QString problem = entryProblem(section, key, value);
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return false;
        }
    }
    return rewrite(
        file, [&](const QByteArray &content) { return withValues(content, section, values); }, error);
}

bool removeValues(const QString &file, const QString &section, const QStringList &keys, QString *error)
{
    if (!QFileInfo::exists(file))
        return true;
    return rewrite(
        file, [&](const QByteArray &content) { return withoutKeys(content, section, keys); }, error);
}

} // namespace tidemark::inifile
