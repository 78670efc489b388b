#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace {

// "[Name]" with optional blanks; returns the name, or a null string for other lines.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || t.front() != QLatin1Char('[') || !t.contains(QLatin1Char(']')))
        return {};
    return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

bool splitKey(const QString& line, QString& key, QString& value)
{
    if (isComment(line))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    // Windows drops one pair of surrounding double quotes.
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
        value = value.mid(1, value.size() - 2);
    return !key.isEmpty();
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

bool IniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    m_latin1 = utf8.hasError();
    if (m_latin1)
        text = QString::fromLatin1(bytes);
    m_lines = fromText(text).m_lines;
    return true;
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    QString t = text;
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ini.m_lines = t.split(QLatin1Char('\n'));
    if (!ini.m_lines.isEmpty() && ini.m_lines.back().isEmpty())
        ini.m_lines.removeLast();
    return ini;
}

QString IniFile::text() const
{
    QString out;
    for (const QString& l : m_lines)
        out += l + QLatin1String("\r\n");
    return out;
}

void IniFile::save() const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(m_path).toStdString());
    const QString t = text();
    f.write(m_latin1 ? t.toLatin1() : t.toUtf8());
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(m_path).toStdString());
}

int IniFile::sectionLine(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = sectionName(m_lines[i]);
        if (!name.isNull() && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::keyLine(const QString& section, const QString& key) const
{
    const int start = sectionLine(section);
    if (start < 0)
        return -1;
    for (int i = start + 1; i < m_lines.size(); ++i) {
        if (!sectionName(m_lines[i]).isNull())
            break;
        QString k, v;
        if (splitKey(m_lines[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const
{
    return sectionLine(section) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return keyLine(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int line = keyLine(section, key);
    if (line < 0)
        return defaultValue;
    QString k, v;
    splitKey(m_lines[line], k, v);
    return v;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int start = sectionLine(section);
    if (start < 0)
        return out;
    for (int i = start + 1; i < m_lines.size(); ++i) {
        if (!sectionName(m_lines[i]).isNull())
            break;
        QString k, v;
        if (splitKey(m_lines[i], k, v))
            out << k;
    }
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + QLatin1Char('=') + value;
    const int line = keyLine(section, key);
    if (line >= 0) {
        m_lines[line] = entry;
        return;
    }
    const int start = sectionLine(section);
    if (start < 0) {
        m_lines << QStringLiteral("[%1]").arg(section) << entry;
        return;
    }
    // After the section's last non-blank line.
    int insertAt = start + 1;
    for (int i = start + 1; i < m_lines.size(); ++i) {
        if (!sectionName(m_lines[i]).isNull())
            break;
        if (!m_lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, entry);
}
