#include "fiscal/XmlReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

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
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(path);
        return LoadResult::Unreadable;
    }
    return loadData(file.readAll());
}

XmlDocument::LoadResult XmlDocument::loadData(const QByteArray& raw)
{
    clear();
    QByteArray data = raw;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QByteArray encoding = declaredEncoding(data);
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
        // The stream reader replaces bad sequences silently; a file with them is not what it says.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(data);
        if (decoder.hasError()) {
            m_error = QStringLiteral("content is not valid UTF-8");
            return LoadResult::NotWellFormed;
        }
    }

    QXmlStreamReader reader(data);
    // Nothing outside the file is ever read: the reader resolves no external entity, and a DTD,
    // the only place entities can be declared, refuses the file before anything is kept.
    reader.setNamespaceProcessing(false);
    std::vector<int> open;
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
            node.name = reader.qualifiedName().toString();
            node.parent = open.empty() ? -1 : open.back();
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& a : attributes)
                node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            if (node.parent >= 0) {
                Node& parent = m_nodes[size_t(node.parent)];
                parent.hasChildNodes = true;
                parent.children.append(index);
            }
            m_byName[node.name].append(index);
            m_nodes.push_back(std::move(node));
            open.push_back(index);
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
            Node& node = m_nodes[size_t(open.back())];
            if (lastWasText) {
                node.text += reader.text();
            } else if (!node.hasChildNodes) {
                node.text = reader.text().toString();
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
        clear();
        m_error = m_error.isEmpty() ? QStringLiteral("not well formed") : m_error;
        return LoadResult::NotWellFormed;
    }
    if (m_nodes.empty()) {
        m_error = QStringLiteral("no root element");
        return LoadResult::NotWellFormed;
    }
    return LoadResult::Loaded;
}

void XmlDocument::clear()
{
    m_nodes.clear();
    m_byName.clear();
    m_error.clear();
}

QList<XmlDocument::Element> XmlDocument::elementsByTagName(const QString& name) const
{
    QList<Element> result;
    const auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd())
        return result;
    result.reserve(it->size());
    for (int index : *it)
        result.append(Element(this, index));
    return result;
}

QString XmlDocument::firstText(const QString& name) const
{
    const auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd() || it->isEmpty())
        return {};
    return m_nodes[size_t(it->first())].text;
}

QString XmlDocument::Element::name() const
{
    return m_doc ? m_doc->m_nodes[size_t(m_index)].name : QString();
}

QString XmlDocument::Element::text() const
{
    return m_doc ? m_doc->m_nodes[size_t(m_index)].text : QString();
}

bool XmlDocument::Element::hasChildNodes() const
{
    return m_doc && m_doc->m_nodes[size_t(m_index)].hasChildNodes;
}

QString XmlDocument::Element::attribute(const QString& name) const
{
    if (!m_doc)
        return {};
    for (const auto& [key, value] : m_doc->m_nodes[size_t(m_index)].attributes) {
        if (key == name)
            return value;
    }
    return {};
}

QList<XmlDocument::Element> XmlDocument::Element::children() const
{
    QList<Element> result;
    if (!m_doc)
        return result;
    const QList<int>& children = m_doc->m_nodes[size_t(m_index)].children;
    result.reserve(children.size());
    for (int index : children)
        result.append(Element(m_doc, index));
    return result;
}

XmlDocument::Element XmlDocument::Element::child(const QString& name) const
{
    if (!m_doc)
        return {};
    for (int index : m_doc->m_nodes[size_t(m_index)].children) {
        if (m_doc->m_nodes[size_t(index)].name == name)
            return Element(m_doc, index);
    }
    return {};
}

XmlDocument::Element XmlDocument::Element::ancestor(const QString& name) const
{
    if (!m_doc)
        return {};
    for (int p = m_doc->m_nodes[size_t(m_index)].parent; p >= 0; p = m_doc->m_nodes[size_t(p)].parent) {
        if (m_doc->m_nodes[size_t(p)].name == name)
            return Element(m_doc, p);
    }
    return {};
}

} // namespace fiscal
