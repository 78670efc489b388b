#pragma once

#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QList>
#include <QString>

// The block frame of the SPED-style files (EFD ICMS/IPI, EFD-Contribuições, FCONT): a block opens
// with its x001 record and closes with its x990 record, and block 9 lists the lines of each record
// type. Every count is taken from what the writer actually wrote.
namespace statutory {

// One block of a file. The constructor writes the opening record "|X001|0|" when the block will
// hold data records, "|X001|1|" when it holds none; close() writes "|X990|n|", n being the block's
// lines from its opening record to its closing one, both included. A block that begins before its
// opening record (block 0 counts the file's 0000 line) gives the writer's line index where it begins.
class SpedBlock
{
public:
    SpedBlock(StatutoryFileWriter& writer, const QString& block, bool hasData, int firstLine = -1);
    // A block whose records are written as they are read: whether it holds data is told at close().
    struct DataToldAtClose
    {
    };
    SpedBlock(StatutoryFileWriter& writer, const QString& block, DataToldAtClose);
    // Writes the closing record once and returns the block's line count.
    int close();
    int close(bool hasData);

private:
    StatutoryFileWriter& m_writer;
    QString m_block;
    int m_firstLine = 0;
    int m_lines = 0;    // set when closed
    int m_opening = -1; // the writer's deferred opening, for a block told at close
};

// A record type of block 9's list, and whether it gets its 9900 line when the file holds none.
struct Block9Entry
{
    QString type;
    bool listedAtZero = false;
    bool operator==(const Block9Entry&) const = default;
};

// The captions that block 9 shows while it is written; an empty one is not shown.
struct Block9Captions
{
    QString opening;   // before 9001
    QString registers; // before the 9900 lines
    QString closing;   // before 9990
    QString end;       // before 9999
};

// Block 9 with one 9900 line per entry, in the order given: the count of lines of that type, or no
// line when there is none and the entry is not listed at zero. The block's own types count as the
// block writes them: 9001, 9990 and 9999 once, 9900 the number of 9900 lines, itself included.
// 9990 counts the lines of block 9 and 9999 carries the file's line total.
void WriteSpedBlock9(StatutoryFileWriter& writer,
                     const QList<Block9Entry>& entries,
                     const StatutoryProgress& progress = {},
                     const Block9Captions& captions = {});

} // namespace statutory
