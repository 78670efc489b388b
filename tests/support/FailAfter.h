#pragma once

#include <QIODevice>

#include <cerrno>

namespace testsupport {

// A device that passes writes on to another until a number of bytes, then fails as a full disk
// does. Statutory writers take it through their DeviceWrapper.
class FailAfter : public QIODevice
{
public:
    FailAfter(QIODevice* inner, qint64 bytes)
        : m_inner(inner)
        , m_left(bytes)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > m_left) {
            errno = ENOSPC;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_left -= size;
        return m_inner->write(data, size);
    }

private:
    QIODevice* m_inner;
    qint64 m_left;
};

} // namespace testsupport
