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
// accepted; content that is not in the declared encoding refuses the file.
class XmlDocument
{
public:
    enum class LoadResult { Loaded, Unreadable, NotWellFormed, Doctype };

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
        // The nearest enclosing element of that name, or an invalid handle.
        Element ancestor(const QString& name) const;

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
    // Text of the first element of that name, empty when there is none.
    QString firstText(const QString& name) const;

private:
    struct Node
    {
        QString name;
        QString text;
        bool hasChildNodes = false;
        int parent = -1;
        QList<int> children;
        QList<std::pair<QString, QString>> attributes;
    };
    std::vector<Node> m_nodes;
    QHash<QString, QList<int>> m_byName;
    QString m_error;
};

} // namespace fiscal
