#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <string_view>

namespace bench {

// A file written as the program writes its statutory files, for the floors they are measured
// against: under a hidden temporary name beside its place, forced to disk, renamed into place and
// the rename forced to disk too. Until commit() the file in place is untouched; a file given up is
// removed.
class DurableFile
{
public:
    // Throws std::runtime_error when the temporary file cannot be created.
    explicit DurableFile(const QString& path);
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    void write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), m_file); }
    void write(const QByteArray& bytes) { std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), m_file); }

    // Puts the file in place; throws std::runtime_error on any failure.
    void commit();

private:
    [[noreturn]] void fail(const char* what);

    QString m_path;
    QByteArray m_temporary;
    std::FILE* m_file = nullptr;
};

} // namespace bench
