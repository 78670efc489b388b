#pragma once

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
// MaxFileBytes is refused before it is read, and one that nests deeper than MaxDepth as soon as the
// reader gets there. Every look-up is linear in the size of the tree, and the tree takes a small
// multiple of the file's size: about 20 bytes an element, 12 an attribute, 2 a character of text.
class XmlDocument
{
public:
    // Larger than any real fiscal document (they stay well below one megabyte).
    static constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;
    // Far deeper than any real fiscal document (they nest about a dozen levels).
    static constexpr int MaxDepth = 256;

    enum class LoadResult { Loaded, Unreadable, NotWellFormed, Doctype, TooLarge, TooDeep };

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
    // Nodes are kept in document order, so an element's descendants are the nodes that follow it up
    // to its end, and its children are found by skipping from one child's end to the next. An
    // element's attributes run up to the next element's first. Names are kept once each in their
    // own pool; texts and attribute values lie in another.
    struct Node
    {
        int name = -1;
        int end = 0; // one past its last descendant
        int textBegin = 0;
        int textLength = -1; // -1: no text
        int attributeBegin = 0;
    };
    struct Attribute
    {
        int name = -1;
        int valueBegin = 0;
        int valueLength = 0;
    };
    struct Name
    {
        int begin = 0;
        int length = 0;
    };
    LoadResult read(const QByteArray& data);
    int nameId(QStringView name) const;
    int internName(QStringView name);
    QStringView nameText(int id) const;
    QString pooled(int begin, int length) const;
    int attributeEnd(int index) const;
    // The elements of a name, in document order.
    const int* firstOfName(int id) const { return m_byName.data() + m_nameStart[size_t(id)]; }
    const int* endOfName(int id) const { return m_byName.data() + m_nameStart[size_t(id) + 1]; }

    std::vector<Node> m_nodes;
    std::vector<Attribute> m_attributes;
    std::vector<Name> m_names;
    QString m_namePool;
    std::vector<int> m_nameSlots; // open addressing by the name's hash: name ids, -1 for a free slot
    // Every element's index, grouped by name in the order of the ids, each group in document order;
    // a name's group starts at m_nameStart[id].
    std::vector<int> m_byName;
    std::vector<int> m_nameStart;
    QString m_pool;
    QString m_error;
};

} // namespace fiscal
