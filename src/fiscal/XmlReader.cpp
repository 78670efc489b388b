#include "fiscal/XmlReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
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
    // A buffer of the file's size and one byte: one of the limit for every file would be a mapping
    // of its own that the system makes and undoes for each file. The file may have grown since its
    // size was read: the rest is read too, never more than the limit and one byte.
    QByteArray raw = file.read(std::min(info.size(), MaxFileBytes) + 1);
    while (raw.size() <= MaxFileBytes) {
        const QByteArray more = file.read(std::min<qint64>(64 * 1024, MaxFileBytes + 1 - raw.size()));
        if (more.isEmpty())
            break;
        raw += more;
    }
    return loadData(raw);
}

XmlDocument::LoadResult XmlDocument::loadData(const QByteArray& raw)
{
    clear();
    if (raw.size() > MaxFileBytes) {
        m_error = QStringLiteral("larger than %1 bytes").arg(MaxFileBytes);
        return LoadResult::TooLarge;
    }
    // The bytes after a byte-order mark, without a copy: raw outlives the reading.
    const QByteArray data =
        raw.startsWith("\xEF\xBB\xBF") ? QByteArray::fromRawData(raw.constData() + 3, raw.size() - 3) : raw;
    const QByteArray encoding = declaredEncoding(data);
    // The stream reader replaces bad sequences silently; a file with them is not what it says.
    if ((encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") && !QByteArrayView(data).isValidUtf8()) {
        m_error = QStringLiteral("content is not valid UTF-8");
        return LoadResult::NotWellFormed;
    }
    const LoadResult result = read(data);
    if (result != LoadResult::Loaded) {
        const QString error = m_error;
        clear();
        m_error = error;
    }
    return result;
}

XmlDocument::LoadResult XmlDocument::read(const QByteArray& data)
{
    // Room for as many elements as the file has '<', attributes as it has '=', and text as it has
    // bytes: taken at once, so the tree is never copied to grow, and only what is filled is ever
    // touched.
    m_nodes.reserve(size_t(std::count(data.cbegin(), data.cend(), '<')));
    m_attributes.reserve(size_t(std::count(data.cbegin(), data.cend(), '=')));
    m_pool.reserve(data.size());

    // Read through a device, a slice at a time: handed the whole array, the reader would hold all
    // of it decoded at once.
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    // Nothing outside the file is ever read: the reader resolves no external entity, and a DTD,
    // the only place entities can be declared, refuses the file before anything is kept.
    reader.setNamespaceProcessing(false);
    std::vector<int> open; // the path from the root to the element being read
    bool lastWasText = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            m_error = QStringLiteral("a DOCTYPE is not accepted");
            return LoadResult::Doctype;
        case QXmlStreamReader::EntityReference:
            m_error = QStringLiteral("undeclared entity %1").arg(reader.name().toString());
            return LoadResult::NotWellFormed;
        case QXmlStreamReader::StartElement: {
            if (open.size() >= size_t(MaxDepth)) {
                m_error =
                    QStringLiteral("line %1: nested deeper than %2 elements").arg(reader.lineNumber()).arg(MaxDepth);
                return LoadResult::TooDeep;
            }
            Node node;
            node.name = internName(reader.qualifiedName());
            node.attributeBegin = int(m_attributes.size());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& a : attributes) {
                const int begin = int(m_pool.size());
                m_pool += a.value();
                m_attributes.push_back({internName(a.qualifiedName()), begin, int(a.value().size())});
            }
            open.push_back(int(m_nodes.size()));
            m_nodes.push_back(node);
            lastWasText = false;
            break;
        }
        case QXmlStreamReader::EndElement:
            m_nodes[size_t(open.back())].end = int(m_nodes.size());
            open.pop_back();
            lastWasText = false;
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty() || reader.isWhitespace())
                break;
            const int index = open.back();
            Node& node = m_nodes[size_t(index)];
            // Consecutive pieces of one text follow each other at the end of the pool; a text is
            // kept only when it is the element's first child.
            if (lastWasText) {
                m_pool += reader.text();
                node.textLength += int(reader.text().size());
            } else if (node.textLength < 0 && m_nodes.size() == size_t(index) + 1) {
                node.textBegin = int(m_pool.size());
                node.textLength = int(reader.text().size());
                m_pool += reader.text();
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
        return LoadResult::NotWellFormed;
    }
    if (m_nodes.empty()) {
        m_error = QStringLiteral("no root element");
        return LoadResult::NotWellFormed;
    }
    m_pool.squeeze();

    // The elements grouped by name: counted, then placed.
    m_nameStart.assign(m_names.size() + 1, 0);
    for (const Node& node : m_nodes)
        ++m_nameStart[size_t(node.name) + 1];
    for (size_t id = 1; id < m_nameStart.size(); ++id)
        m_nameStart[id] += m_nameStart[id - 1];
    m_byName.resize(m_nodes.size());
    std::vector<int> next(m_nameStart.begin(), m_nameStart.end() - 1);
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_byName[size_t(next[size_t(m_nodes[i].name)]++)] = int(i);
    return LoadResult::Loaded;
}

void XmlDocument::clear()
{
    m_nodes = {};
    m_attributes = {};
    m_names = {};
    m_namePool = QString();
    m_nameSlots = {};
    m_byName = {};
    m_nameStart = {};
    m_pool = QString();
    m_error.clear();
}

QStringView XmlDocument::nameText(int id) const
{
    const Name& n = m_names[size_t(id)];
    return QStringView(m_namePool).sliced(n.begin, n.length);
}

int XmlDocument::nameId(QStringView name) const
{
    if (m_nameSlots.empty())
        return -1;
    const size_t mask = m_nameSlots.size() - 1;
    for (size_t slot = qHash(name) & mask;; slot = (slot + 1) & mask) {
        const int id = m_nameSlots[slot];
        if (id < 0 || nameText(id) == name)
            return id;
    }
}

int XmlDocument::internName(QStringView name)
{
    // At most half the slots taken, so that a free one is always near.
    if (m_names.size() * 2 >= m_nameSlots.size()) {
        std::vector<int> table(std::max<size_t>(64, m_nameSlots.size() * 2), -1);
        const size_t mask = table.size() - 1;
        for (int id = 0; id < int(m_names.size()); ++id) {
            size_t slot = qHash(nameText(id)) & mask;
            while (table[slot] >= 0)
                slot = (slot + 1) & mask;
            table[slot] = id;
        }
        m_nameSlots = std::move(table);
    }
    const size_t mask = m_nameSlots.size() - 1;
    size_t slot = qHash(name) & mask;
    for (; m_nameSlots[slot] >= 0; slot = (slot + 1) & mask) {
        if (nameText(m_nameSlots[slot]) == name)
            return m_nameSlots[slot];
    }
    const int id = int(m_names.size());
    m_names.push_back({int(m_namePool.size()), int(name.size())});
    m_namePool += name;
    m_nameSlots[slot] = id;
    return id;
}

QString XmlDocument::pooled(int begin, int length) const
{
    return length < 0 ? QString() : m_pool.mid(begin, length);
}

int XmlDocument::attributeEnd(int index) const
{
    const size_t next = size_t(index) + 1;
    return next < m_nodes.size() ? m_nodes[next].attributeBegin : int(m_attributes.size());
}

QList<XmlDocument::Element> XmlDocument::elementsByTagName(const QString& name) const
{
    QList<Element> result;
    const int id = nameId(name);
    if (id < 0)
        return result;
    result.reserve(endOfName(id) - firstOfName(id));
    for (const int* at = firstOfName(id); at != endOfName(id); ++at)
        result.append(Element(this, *at));
    return result;
}

QList<XmlDocument::Element> XmlDocument::elementsByTagName(const QString& name, const QString& within) const
{
    QList<Element> result;
    const int id = nameId(name);
    const int outer = nameId(within);
    if (id < 0 || outer < 0)
        return result;
    // Both lists in document order, walked once together: an element lies inside when an outer
    // element began before it and ends after it. Elements nest, so the furthest end of the outer
    // elements begun so far tells.
    const int* nextOuter = firstOfName(outer);
    int insideUpTo = 0;
    for (const int* at = firstOfName(id); at != endOfName(id); ++at) {
        for (; nextOuter != endOfName(outer) && *nextOuter < *at; ++nextOuter)
            insideUpTo = std::max(insideUpTo, m_nodes[size_t(*nextOuter)].end);
        if (*at < insideUpTo)
            result.append(Element(this, *at));
    }
    return result;
}

QString XmlDocument::firstText(const QString& name) const
{
    const int id = nameId(name);
    if (id < 0 || firstOfName(id) == endOfName(id))
        return {};
    const Node& node = m_nodes[size_t(*firstOfName(id))];
    return pooled(node.textBegin, node.textLength);
}

QString XmlDocument::Element::name() const
{
    return m_doc ? m_doc->nameText(m_doc->m_nodes[size_t(m_index)].name).toString() : QString();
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
    if (!m_doc)
        return false;
    const Node& node = m_doc->m_nodes[size_t(m_index)];
    return node.end > m_index + 1 || node.textLength >= 0;
}

QString XmlDocument::Element::attribute(const QString& name) const
{
    if (!m_doc)
        return {};
    const int id = m_doc->nameId(name);
    if (id < 0)
        return {};
    const int end = m_doc->attributeEnd(m_index);
    for (int i = m_doc->m_nodes[size_t(m_index)].attributeBegin; i < end; ++i) {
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
    const int end = m_doc->m_nodes[size_t(m_index)].end;
    for (int c = m_index + 1; c < end; c = m_doc->m_nodes[size_t(c)].end)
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
    const int end = m_doc->m_nodes[size_t(m_index)].end;
    for (int c = m_index + 1; c < end; c = m_doc->m_nodes[size_t(c)].end) {
        if (m_doc->m_nodes[size_t(c)].name == id)
            return Element(m_doc, c);
    }
    return {};
}

} // namespace fiscal
