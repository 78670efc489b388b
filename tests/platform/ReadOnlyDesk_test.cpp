// A desk that may only read a SQLite database another account writes: it makes no file beside it,
// sees every commit of the desks that write, never a mix of two states, and refuses what it cannot
// read. The reader runs in a process of its own (ReaderDesk), under the account "nobody" when these
// tests run as the superuser, whom file modes do not stop; the desk that writes is this process.
#include "platform/Connection.h"

#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The books: every document's lines, and the totals row that each posting updates in the same
// transaction, so that a reader that mixed two states finds them disagree. The lines carry a long
// history so that they fill many pages.
constexpr int LinesPerDocument = 12;
constexpr int DocumentsBefore = 300;
constexpr int DocumentsAdded = 60;

qint64 amountOf(int document, int line)
{
    return (document + 1) * 1000 + line * 7 + 3;
}

qint64 amountOfDocuments(int count)
{
    qint64 sum = 0;
    for (int d = 0; d < count; ++d)
        for (int l = 0; l < LinesPerDocument; ++l)
            sum += amountOf(d, l);
    return sum;
}

// Posts the documents first to first + count - 1, each in a transaction of its own as a desk posts
// them, or all in one.
void postDocuments(Connection& c, int first, int count, bool eachInItsOwn)
{
    const auto post = [&](int d) {
        qint64 total = 0;
        for (int l = 0; l < LinesPerDocument; ++l) {
            c.exec(QStringLiteral("INSERT INTO DOC_LINE VALUES (?, ?, ?, ?)"),
                   {d,
                    l,
                    amountOf(d, l),
                    QStringLiteral("DOCUMENTO %1 LINHA %2 ").arg(d).arg(l).leftJustified(160, QLatin1Char('.'))});
            total += amountOf(d, l);
        }
        c.exec(QStringLiteral("UPDATE DOC_TOTAL SET T_DOCS = T_DOCS + 1, T_VAL = T_VAL + ?"), {total});
    };
    if (eachInItsOwn) {
        for (int d = first; d < first + count; ++d) {
            Transaction posting(c);
            post(d);
            posting.commit();
        }
        return;
    }
    Transaction posting(c);
    for (int d = first; d < first + count; ++d)
        post(d);
    posting.commit();
}

ConnectionParams sqliteParams(const QString& path)
{
    ConnectionParams p;
    p.protocol = QStringLiteral("sqlite");
    p.database = path;
    return p;
}

// A database with the documents before, as a copied or restored file is: no -wal or -shm beside it.
void makeBooks(const ConnectionParams& p)
{
    Connection::createDatabase(p);
    Connection w(QStringLiteral("books"));
    w.open(p);
    w.exec(QStringLiteral("CREATE TABLE DOC_LINE (D_DOC INTEGER NOT NULL, D_SEQ INTEGER NOT NULL, D_VAL INTEGER NOT "
                          "NULL, D_HIS VARCHAR(200))"));
    w.exec(QStringLiteral("CREATE TABLE DOC_TOTAL (T_DOCS INTEGER NOT NULL, T_VAL INTEGER NOT NULL)"));
    w.exec(QStringLiteral("INSERT INTO DOC_TOTAL VALUES (0, 0)"));
    postDocuments(w, 0, DocumentsBefore, false);
    w.close();
    QFile::remove(p.database + QStringLiteral("-wal"));
    QFile::remove(p.database + QStringLiteral("-shm"));
}

// What the reader answers for the books with that many documents.
std::string totalReply(int documents)
{
    return "total " + std::to_string(documents) + ' ' + std::to_string(amountOfDocuments(documents));
}
std::string checkReply(int documents)
{
    const std::string sum = std::to_string(amountOfDocuments(documents));
    const std::string n = std::to_string(documents);
    return "check " + n + ' ' + sum + ' ' + n + ' ' + sum + " ok";
}
std::string refusedPrefix(DatabaseErrorKind kind)
{
    return "refused " + std::to_string(int(kind)) + ' ';
}

// The account the reader runs under: another one when this process is the superuser.
struct Account
{
    uid_t uid;
    gid_t gid;
};
std::optional<Account> readersAccount()
{
    if (geteuid() != 0)
        return std::nullopt;
    if (const passwd* nobody = getpwnam("nobody"))
        return Account {nobody->pw_uid, nobody->pw_gid};
    return Account {65534, 65534};
}

// The ReaderDesk program in a process of its own, talked to through its standard input and output.
class ReaderProcess
{
public:
    // option: the reader's second argument, if any.
    explicit ReaderProcess(const QString& database, const char* option = nullptr)
    {
        // A reader that ended (after a refusal) must not end this process at the next command.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_pipeAction);
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        const QByteArray program(CONTABIL_READER_DESK);
        const QByteArray file = QFile::encodeName(database);
        const std::optional<Account> account = readersAccount();
        m_pid = fork();
        if (m_pid == 0) {
            // Only calls that are safe between fork and exec.
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            if (account && (setgroups(0, nullptr) != 0 || setgid(account->gid) != 0 || setuid(account->uid) != 0))
                _exit(126);
            execl(program.constData(), program.constData(), file.constData(), option, static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~ReaderProcess()
    {
        if (m_in >= 0) {
            send("quit");
            ::close(m_in);
        }
        sigaction(SIGPIPE, &m_pipeAction, nullptr);
        if (m_out >= 0)
            ::close(m_out);
        if (m_pid > 0) {
            int status = 0;
            for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                usleep(50000);
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
    }
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // The next line the reader writes; empty when it wrote none within a minute or ended.
    std::string reply()
    {
        for (;;) {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd wait {m_out, POLLIN, 0};
            if (m_out < 0 || poll(&wait, 1, 60000) <= 0)
                return {};
            char chunk[4096];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, std::size_t(n));
        }
    }
    // The reply to a command; empty when the reader no longer reads them.
    std::string ask(const char* command) { return send(command) ? reply() : std::string(); }

private:
    bool send(const char* command)
    {
        const std::string line = std::string(command) + '\n';
        return m_in >= 0 && ::write(m_in, line.data(), line.size()) == ssize_t(line.size());
    }

    struct sigaction m_pipeAction = {};
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

} // namespace

// A folder of books that the reader's account may read and not change: file 0444, folder 0555 (and
// the folders above it open to that account). Where this process is the account that writes (not
// the superuser), it gives itself write access back before it writes.
class ReadOnlyDeskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (testsupport::testDialect() != Dialect::Sqlite)
            GTEST_SKIP() << "SQLite files only";
        ASSERT_TRUE(m_dir.isValid());
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    void TearDown() override
    {
        for (const QString& folder : m_folders) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::setPermissions(folder + QLatin1Char('/') + name, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // A new folder, with the books in it.
    ConnectionParams newBooks(const QString& name)
    {
        const QString folder = m_dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        m_folders << folder;
        ConnectionParams p = sqliteParams(folder + QStringLiteral("/livros.db"));
        makeBooks(p);
        return p;
    }
    static QString folderOf(const ConnectionParams& p) { return QFileInfo(p.database).absolutePath(); }
    static QStringList files(const ConnectionParams& p)
    {
        return QDir(folderOf(p)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    static void closeToReader(const ConnectionParams& p)
    {
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        for (const QString& name : files(p))
            QFile::setPermissions(folderOf(p) + QLatin1Char('/') + name, read);
        QFile::setPermissions(folderOf(p), read | exe);
    }
    static void openToWriter(const ConnectionParams& p)
    {
        if (geteuid() == 0)
            return;
        QFile::setPermissions(folderOf(p), QFile::permissions(folderOf(p)) | QFile::WriteOwner);
        QFile::setPermissions(p.database, QFile::permissions(p.database) | QFile::WriteOwner);
    }

    // What the desk that writes does once it posted and copied its commits into the file.
    enum class Writer { StaysOpen, ClosesKeepingItsFiles, ItsFilesRemovedAfterClosing };

    // w, a desk that writes, posts the documents after those before, copies them into the file
    // (checkpoint) and then does as writer says.
    static void
    postAndCopyIntoTheFile(Connection& w, const ConnectionParams& p, int documents, bool eachInItsOwn, Writer writer)
    {
        openToWriter(p);
        w.open(p);
        ASSERT_FALSE(w.isReadOnly());
        postDocuments(w, DocumentsBefore, documents, eachInItsOwn);
        w.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (writer != Writer::StaysOpen)
            w.close();
        if (writer == Writer::ItsFilesRemovedAfterClosing) {
            ASSERT_TRUE(QFile::remove(p.database + QStringLiteral("-wal")));
            ASSERT_TRUE(QFile::remove(p.database + QStringLiteral("-shm")));
        }
    }

    QTemporaryDir m_dir;
    QStringList m_folders;
};

// The reader opens a file that stands alone (copied, restored, or its writers' files removed), and
// reads part of it; then a desk that writes posts documents and copies them into the file
// (checkpoint). Whatever that desk does next (stays, closes keeping its files, or its files are
// removed after it closed), the reader's next read shows every posted document, its lines agree
// with the totals row, and the file reads as sound. It made nothing beside the file, and every write
// is refused with the read-only message.
TEST_F(ReadOnlyDeskTest, SeesEveryCommitOfADeskThatWritesAfterItOpened)
{
    const struct
    {
        const char* name;
        Writer writer;
    } cases[] = {
        {"the desk that writes stays open", Writer::StaysOpen},
        {"it closes and keeps its files", Writer::ClosesKeepingItsFiles},
        {"its files are removed after it closed", Writer::ItsFilesRemovedAfterClosing},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const ConnectionParams p = newBooks(QStringLiteral("case%1").arg(++n));
        closeToReader(p);
        ReaderProcess reader(p.database);
        ASSERT_EQ(reader.reply(), "open 1");
        EXPECT_EQ(reader.ask("total"), totalReply(DocumentsBefore));
        EXPECT_EQ(files(p), QStringList {QStringLiteral("livros.db")});

        Connection w(QStringLiteral("writer"));
        postAndCopyIntoTheFile(w, p, DocumentsAdded, true, k.writer);
        if (HasFatalFailure())
            return;

        EXPECT_EQ(reader.ask("check"), checkReply(DocumentsBefore + DocumentsAdded));
        const std::string refused = reader.ask("write");
        EXPECT_EQ(refused,
                  refusedPrefix(DatabaseErrorKind::ReadOnly) + "O banco de dados " +
                      QDir::toNativeSeparators(p.database).toStdString() +
                      " está aberto somente para leitura: nada pode ser gravado nele.");
        const std::string update = reader.ask("update");
        EXPECT_EQ(update.rfind(refusedPrefix(DatabaseErrorKind::ReadOnly), 0), 0u) << update;
        // Beside the file lies only what the desk that writes made: under the superuser its files are
        // the superuser's, not the reader's.
        for (const QString& name : files(p))
            EXPECT_EQ(QFileInfo(folderOf(p) + QLatin1Char('/') + name).ownerId(), geteuid()) << name.toStdString();
        w.close();
        EXPECT_EQ(reader.ask("check"), checkReply(DocumentsBefore + DocumentsAdded));
    }
}

// Another desk commits while the reader opens the file that stands alone: after the reader took the
// state of the file, before its first read (page 1 and the schema, at opening). Whatever that desk
// does next, the reader opens the file again before it hands out anything, and its reads show every
// document, the lines agreeing with the totals row, and the file sound, read after read.
TEST_F(ReadOnlyDeskTest, ACommitWhileTheReaderOpensIsSeen)
{
    // Some 5,000 lines in one commit, copied into the file.
    constexpr int Added = 420;
    const struct
    {
        const char* name;
        Writer writer;
        int openings; // the reader's looks at the file as it stands
    } cases[] = {
        {"the desk that writes stays open", Writer::StaysOpen, 1},
        {"it closes and keeps its files", Writer::ClosesKeepingItsFiles, 1},
        {"its files are removed after it closed", Writer::ItsFilesRemovedAfterClosing, 2},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const ConnectionParams p = newBooks(QStringLiteral("case%1").arg(++n));
        closeToReader(p);
        ReaderProcess reader(p.database, "pause-in-open");
        ASSERT_EQ(reader.reply(), "opening");

        Connection w(QStringLiteral("writer"));
        postAndCopyIntoTheFile(w, p, Added, false, k.writer);
        if (HasFatalFailure())
            return;

        int openings = 1;
        std::string opened = reader.ask("go");
        for (; opened == "opening" && openings < 10; opened = reader.ask("go"))
            ++openings;
        ASSERT_EQ(opened, "open 1");
        EXPECT_EQ(openings, k.openings);
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(reader.ask("total"), totalReply(DocumentsBefore + Added)) << read;
            EXPECT_EQ(reader.ask("check"), checkReply(DocumentsBefore + Added)) << read;
        }
    }
}

// What a reader cannot read as it stands without making files beside it is refused at opening with
// a message that names the folder and the files it lacks, and nothing is changed or made: a -wal file
// that holds transactions without its -shm file (a copy of the two), and the writers' files closed to
// the reader's account.
TEST_F(ReadOnlyDeskTest, RefusesWhatItCannotReadWithoutMakingFiles)
{
    const struct
    {
        const char* name;
        bool copiedWithTheWal; // else posted by a desk that kept its files, which are then closed
    } cases[] = {
        {"a -wal file with transactions and no -shm file", true},
        {"the writers' -wal and -shm files closed to this account", false},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const ConnectionParams p = newBooks(QStringLiteral("case%1").arg(++n));
        const QString wal = p.database + QStringLiteral("-wal");
        const QString shm = p.database + QStringLiteral("-shm");
        if (k.copiedWithTheWal) {
            // Copied, with its -wal file, while a desk that writes had transactions there.
            const ConnectionParams source = sqliteParams(p.database + QStringLiteral(".origem"));
            ASSERT_TRUE(QFile::rename(p.database, source.database));
            Connection w(QStringLiteral("writer"));
            w.open(source);
            w.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            postDocuments(w, DocumentsBefore, DocumentsAdded, true);
            ASSERT_TRUE(QFile::copy(source.database, p.database));
            ASSERT_TRUE(QFile::copy(source.database + QStringLiteral("-wal"), wal));
            w.close();
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                ASSERT_TRUE(QFile::remove(source.database + suffix));
            ASSERT_GT(QFileInfo(wal).size(), 32);
        } else {
            Connection w(QStringLiteral("writer"));
            w.open(p);
            postDocuments(w, DocumentsBefore, DocumentsAdded, true);
        }
        const QByteArray bytes = testsupport::fileBytes(p.database);
        const QByteArray walBytes = testsupport::fileBytes(wal);
        const QStringList before = files(p);
        closeToReader(p);
        if (!k.copiedWithTheWal) {
            ASSERT_TRUE(QFile::setPermissions(wal, QFile::Permissions()));
            ASSERT_TRUE(QFile::setPermissions(shm, QFile::Permissions()));
        }

        ReaderProcess reader(p.database);
        const std::string refused = reader.reply();
        EXPECT_EQ(refused.rfind(refusedPrefix(DatabaseErrorKind::Unreadable), 0), 0u) << refused;
        EXPECT_NE(refused.find(QDir::toNativeSeparators(folderOf(p)).toStdString()), std::string::npos) << refused;
        EXPECT_NE(refused.find("livros.db-shm"), std::string::npos) << refused;
        EXPECT_EQ(files(p), before);
        EXPECT_EQ(testsupport::fileBytes(p.database), bytes);
        if (k.copiedWithTheWal) {
            EXPECT_EQ(testsupport::fileBytes(wal), walBytes);
        }
    }
}

// A read that a desk that writes changed the file under (a checkpoint while the reader, reading the
// file as it stands, was amid its rows) fails as a whole with a message saying so, of its own kind
// (the error handler heads it as such), as does a statement started beside it; the next read sees
// the new state whole.
TEST_F(ReadOnlyDeskTest, ReadThatTheFileChangedUnderFailsAndTheNextSeesTheNewState)
{
    const ConnectionParams p = newBooks(QStringLiteral("books"));
    closeToReader(p);
    ReaderProcess reader(p.database);
    ASSERT_EQ(reader.reply(), "open 1");
    ASSERT_EQ(reader.ask("scan"), "scanning");

    openToWriter(p);
    {
        Connection w(QStringLiteral("writer"));
        w.open(p);
        postDocuments(w, DocumentsBefore, DocumentsAdded, true);
        w.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const std::string changed = "error " + std::to_string(int(DatabaseErrorKind::ChangedWhileReading)) +
        " O banco de dados " + QDir::toNativeSeparators(p.database).toStdString() +
        " foi alterado por outra estação durante esta leitura: repita a operação.";
    EXPECT_EQ(reader.ask("total"), changed);
    EXPECT_EQ(reader.ask("rest"), changed);
    EXPECT_EQ(reader.ask("check"), checkReply(DocumentsBefore + DocumentsAdded));
}
