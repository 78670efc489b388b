#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace fiscal {

// A read-only element tree of one XML file, for the fiscal imports. Elements are found by tag name
// anywhere in the document, in document order; names are compared exactly, prefixes and namespaces
// play no part. An element's text is the value of its first child node: empty when it has none or
// when that child is an element.
//
// Loading is safe for files that come from outside: a DOCTYPE refuses the file, so no DTD, internal
// or external entity is ever read or expanded, and nothing is fetched. A UTF-8 byte-order mark is
// accepted; content that is not in the declared encoding refuses the file. A file larger than
// MaxFileBytes is refused before it is read. Every look-up is linear in the size of the tree, however
// deep the file nests, and the tree takes a small multiple of the file's size.
class XmlDocument
{
public:
    // Larger than any real fiscal document (they stay well below one megabyte).
    static constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;

    enum class LoadResult { Loaded, Unreadable, NotWellFormed, Doctype, TooLarge };

    LoadResult load(const QString& path);
    LoadResult loadData(const QByteArray& data);
    bool isActive() const { return !m_nodes.empty(); }
    // Makes the document inactive (an empty tree).
    void clear();
    QString errorString() const { return m_error; }

    // A handle into the tree; an invalid handle reads as an element with no name, text or children.
    class Element
    {
    public:
        Element() = default;
        bool isValid() const { return m_doc != nullptr; }
        QString name() const;
        QString text() const;
        bool hasChildNodes() const;
        QString attribute(const QString& name) const;
        QList<Element> children() const;
        // The first child element of that name, or an invalid handle.
        Element child(const QString& name) const;
        bool operator==(const Element& other) const { return m_doc == other.m_doc && m_index == other.m_index; }

    private:
        friend class XmlDocument;
        Element(const XmlDocument* doc, int index)
            : m_doc(doc)
            , m_index(index)
        {
        }
        const XmlDocument* m_doc = nullptr;
        int m_index = -1;
    };

    QList<Element> elementsByTagName(const QString& name) const;
    // The elements of that name that lie inside an element named within (at any depth), in
    // document order.
    QList<Element> elementsByTagName(const QString& name, const QString& within) const;
    // Text of the first element of that name, empty when there is none.
    QString firstText(const QString& name) const;

private:
    // Nodes are kept in document order, so a parent always comes before its children. Names are
    // kept once each; texts and attribute values lie in one pool.
    struct Node
    {
        int name = -1;
        int parent = -1;
        int firstChild = -1;
        int nextSibling = -1;
        int textBegin = 0;
        int textLength = -1; // -1: no text
        int attributeBegin = 0;
        int attributeCount = 0;
        bool hasChildNodes = false;
    };
    struct Attribute
    {
        int name = -1;
        int valueBegin = 0;
        int valueLength = 0;
    };
    int nameId(const QString& name) const;
    int internName(QStringView name);
    QString pooled(int begin, int length) const;

    std::vector<Node> m_nodes;
    std::vector<Attribute> m_attributes;
    std::vector<QString> m_names;
    QHash<QString, int> m_nameIds;
    std::vector<std::vector<int>> m_byName; // by name id
    QString m_pool;
    QString m_error;
};

} // namespace fiscal
