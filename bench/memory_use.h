// The process's memory as the benchmarks report it, in kibibytes.
#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace perfect {

// Kibibytes malloc has handed out and not had back, large blocks (mapped on their own) included.
inline long heapKib() {
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// The resident set.
inline long rssKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

} // namespace perfect
