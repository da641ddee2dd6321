#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for the user's mail program, in a folder of its own: it writes each
// argument on a line of args.txt beside itself, waits the seconds written in "sleep"
// and ends with the code written in "exit-code" (0 when there is none), leaving a file
// "exited" just before it ends.
class FakeMailProgram
{
public:
    static constexpr auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr auto executable = readWrite | QFileDevice::ExeOwner;

    static constexpr const char *script = R"SH(#!/bin/sh
here=$(dirname "$0")
: > "$here/args.txt"
for a in "$@"; do printf '%s\n' "$a" >> "$here/args.txt"; done
code=0
[ -f "$here/exit-code" ] && code=$(cat "$here/exit-code")
[ -f "$here/sleep" ] && sleep "$(cat "$here/sleep")"
: > "$here/exited"
exit "$code"
)SH";

    static bool writeFile(const QString &path, const QByteArray &content,
                          QFileDevice::Permissions permissions = readWrite)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
        file.close();
        return file.setPermissions(permissions);
    }

    bool isValid() const { return m_bin.isValid(); }
    QString path() const { return m_bin.path(); }
    QString filePath(const QString &name) const { return m_bin.filePath(name); }

    // Installs the program under the name; returns its path, empty on failure.
    QString install(const QString &name) const
    {
        return writeFile(filePath(name), script, executable) ? filePath(name) : QString();
    }

    // The arguments of the last run, one per line of args.txt.
    QStringList recordedArguments() const
    {
        QFile file(filePath(QStringLiteral("args.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir m_bin;
};
