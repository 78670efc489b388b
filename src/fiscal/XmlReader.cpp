#include "fiscal/XmlReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

namespace fiscal {

namespace {

// The encoding named by the XML declaration, lower case; empty when the file names none.
QByteArray declaredEncoding(const QByteArray& data)
{
    if (!data.startsWith("<?xml"))
        return {};
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray decl = data.left(end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype q = at + 8;
    while (q < decl.size() && decl[q] != '"' && decl[q] != '\'')
        ++q;
    if (q >= decl.size())
        return {};
    const char quote = decl[q];
    const qsizetype close = decl.indexOf(quote, q + 1);
    if (close < 0)
        return {};
    return decl.mid(q + 1, close - q - 1).trimmed().toLower();
}

} // namespace

XmlDocument::LoadResult XmlDocument::load(const QString& path)
{
    clear();
    const QFileInfo info(path);
    QFile file(path);
    if (info.isFile() && info.size() > MaxFileBytes) {
        m_error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(MaxFileBytes);
        return LoadResult::TooLarge;
    }
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(path);
        return LoadResult::Unreadable;
    }
    // The file may have grown since its size was read: never more than the limit is read.
    return loadData(file.read(MaxFileBytes + 1));
}

XmlDocument::LoadResult XmlDocument::loadData(const QByteArray& raw)
{
    clear();
    if (raw.size() > MaxFileBytes) {
        m_error = QStringLiteral("larger than %1 bytes").arg(MaxFileBytes);
        return LoadResult::TooLarge;
    }
    QByteArray data = raw;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QByteArray encoding = declaredEncoding(data);
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
        // The stream reader replaces bad sequences silently; a file with them is not what it says.
        // Checked a slice at a time, so the whole file is never held decoded twice; a slice ends
        // before a lead byte, never inside a sequence.
        constexpr qsizetype Slice = 1 << 20;
        bool valid = true;
        for (qsizetype at = 0; valid && at < data.size();) {
            qsizetype end = std::min(data.size(), at + Slice);
            for (int back = 0; back < 3 && end < data.size() && (uchar(data[end]) & 0xC0) == 0x80; ++back)
                --end;
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            (void)QString(decoder.decode(QByteArrayView(data).sliced(at, end - at)));
            valid = !decoder.hasError();
            at = end;
        }
        if (!valid) {
            m_error = QStringLiteral("content is not valid UTF-8");
            return LoadResult::NotWellFormed;
        }
    }

    QXmlStreamReader reader(data);
    // Nothing outside the file is ever read: the reader resolves no external entity, and a DTD,
    // the only place entities can be declared, refuses the file before anything is kept.
    reader.setNamespaceProcessing(false);
    // The path from the root to the element being read, with the last child seen of each.
    struct Open
    {
        int index;
        int lastChild;
    };
    std::vector<Open> open;
    bool lastWasText = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            clear();
            m_error = QStringLiteral("a DOCTYPE is not accepted");
            return LoadResult::Doctype;
        case QXmlStreamReader::EntityReference:
            clear();
            m_error = QStringLiteral("undeclared entity %1").arg(reader.name().toString());
            return LoadResult::NotWellFormed;
        case QXmlStreamReader::StartElement: {
            const int index = int(m_nodes.size());
            Node node;
            node.name = internName(reader.qualifiedName());
            node.parent = open.empty() ? -1 : open.back().index;
            const QXmlStreamAttributes attributes = reader.attributes();
            node.attributeBegin = int(m_attributes.size());
            node.attributeCount = int(attributes.size());
            for (const QXmlStreamAttribute& a : attributes) {
                const int begin = int(m_pool.size());
                m_pool += a.value();
                m_attributes.push_back({internName(a.qualifiedName()), begin, int(a.value().size())});
            }
            if (!open.empty()) {
                Open& parent = open.back();
                m_nodes[size_t(parent.index)].hasChildNodes = true;
                if (parent.lastChild < 0)
                    m_nodes[size_t(parent.index)].firstChild = index;
                else
                    m_nodes[size_t(parent.lastChild)].nextSibling = index;
                parent.lastChild = index;
            }
            m_byName[size_t(node.name)].push_back(index);
            m_nodes.push_back(node);
            open.push_back({index, -1});
            lastWasText = false;
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            lastWasText = false;
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty() || reader.isWhitespace())
                break;
            Node& node = m_nodes[size_t(open.back().index)];
            // Consecutive pieces of one text follow each other at the end of the pool.
            if (lastWasText) {
                m_pool += reader.text();
                node.textLength += int(reader.text().size());
            } else if (!node.hasChildNodes) {
                node.textBegin = int(m_pool.size());
                node.textLength = int(reader.text().size());
                m_pool += reader.text();
                node.hasChildNodes = true;
                lastWasText = true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        m_error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        const QString error = m_error.isEmpty() ? QStringLiteral("not well formed") : m_error;
        clear();
        m_error = error;
        return LoadResult::NotWellFormed;
    }
    if (m_nodes.empty()) {
        m_error = QStringLiteral("no root element");
        return LoadResult::NotWellFormed;
    }
    m_pool.squeeze();
    m_nodes.shrink_to_fit();
    return LoadResult::Loaded;
}

void XmlDocument::clear()
{
    m_nodes = {};
    m_attributes = {};
    m_names = {};
    m_nameIds.clear();
    m_byName = {};
    m_pool = QString();
    m_error.clear();
}

int XmlDocument::nameId(const QString& name) const
{
    return m_nameIds.value(name, -1);
}

int XmlDocument::internName(QStringView name)
{
    const QString key = name.toString();
    const auto it = m_nameIds.constFind(key);
    if (it != m_nameIds.constEnd())
        return *it;
    const int id = int(m_names.size());
    m_names.push_back(key);
    m_nameIds.insert(key, id);
    m_byName.emplace_back();
    return id;
}

QString XmlDocument::pooled(int begin, int length) const
{
    return length < 0 ? QString() : m_pool.mid(begin, length);
}

QList<XmlDocument::Element> XmlDocument::elementsByTagName(const QString& name) const
{
    QList<Element> result;
    const int id = nameId(name);
    if (id < 0)
        return result;
    const std::vector<int>& indexes = m_byName[size_t(id)];
    result.reserve(qsizetype(indexes.size()));
    for (int index : indexes)
        result.append(Element(this, index));
    return result;
}

QList<XmlDocument::Element> XmlDocument::elementsByTagName(const QString& name, const QString& within) const
{
    QList<Element> result;
    const int id = nameId(name);
    const int outer = nameId(within);
    if (id < 0 || outer < 0)
        return result;
    // One pass in document order: a node lies inside when its parent is such an element or lies
    // inside one itself, and every parent has been seen before its children.
    std::vector<bool> inside(m_nodes.size(), false);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const int p = m_nodes[i].parent;
        inside[i] = p >= 0 && (m_nodes[size_t(p)].name == outer || inside[size_t(p)]);
    }
    for (int index : m_byName[size_t(id)]) {
        if (inside[size_t(index)])
            result.append(Element(this, index));
    }
    return result;
}

QString XmlDocument::firstText(const QString& name) const
{
    const int id = nameId(name);
    if (id < 0 || m_byName[size_t(id)].empty())
        return {};
    const Node& node = m_nodes[size_t(m_byName[size_t(id)].front())];
    return pooled(node.textBegin, node.textLength);
}

QString XmlDocument::Element::name() const
{
    return m_doc ? m_doc->m_names[size_t(m_doc->m_nodes[size_t(m_index)].name)] : QString();
}

QString XmlDocument::Element::text() const
{
    if (!m_doc)
        return {};
    const Node& node = m_doc->m_nodes[size_t(m_index)];
    return m_doc->pooled(node.textBegin, node.textLength);
}

bool XmlDocument::Element::hasChildNodes() const
{
    return m_doc && m_doc->m_nodes[size_t(m_index)].hasChildNodes;
}

QString XmlDocument::Element::attribute(const QString& name) const
{
    if (!m_doc)
        return {};
    const int id = m_doc->nameId(name);
    if (id < 0)
        return {};
    const Node& node = m_doc->m_nodes[size_t(m_index)];
    for (int i = node.attributeBegin; i < node.attributeBegin + node.attributeCount; ++i) {
        const Attribute& a = m_doc->m_attributes[size_t(i)];
        if (a.name == id)
            return m_doc->pooled(a.valueBegin, a.valueLength);
    }
    return {};
}

QList<XmlDocument::Element> XmlDocument::Element::children() const
{
    QList<Element> result;
    if (!m_doc)
        return result;
    for (int c = m_doc->m_nodes[size_t(m_index)].firstChild; c >= 0; c = m_doc->m_nodes[size_t(c)].nextSibling)
        result.append(Element(m_doc, c));
    return result;
}

XmlDocument::Element XmlDocument::Element::child(const QString& name) const
{
    if (!m_doc)
        return {};
    const int id = m_doc->nameId(name);
    if (id < 0)
        return {};
    for (int c = m_doc->m_nodes[size_t(m_index)].firstChild; c >= 0; c = m_doc->m_nodes[size_t(c)].nextSibling) {
        if (m_doc->m_nodes[size_t(c)].name == id)
            return Element(m_doc, c);
    }
    return {};
}

} // namespace fiscal
