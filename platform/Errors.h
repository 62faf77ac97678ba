#pragma once

#include <QString>

#include <stdexcept>

// Base of every error the program raises: carries a message meant for a user or the log.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }
    // The kind of error, as the exception log names it.
    virtual QString kind() const { return QStringLiteral("Exception"); }

private:
    QString m_message;
};

// A failure of the connection, carrying the Windows socket error number the callers test
// (10053 aborted, 10054 reset, 10060 timed out, 10061 refused, 11001 host not found, ...).
class SocketError : public Exception
{
public:
    SocketError(int errorCode, const QString &errorText)
        : Exception(errorText)
        , m_errorCode(errorCode)
    {}
    int errorCode() const { return m_errorCode; }
    QString kind() const override { return QStringLiteral("SocketError"); }

private:
    int m_errorCode = 0;
};

// The peer closed the connection while a reply was still expected.
class ConnectionClosedError : public Exception
{
public:
    ConnectionClosedError()
        : Exception(QStringLiteral("Connection Closed Gracefully."))
    {}
    QString kind() const override { return QStringLiteral("ConnectionClosed"); }
};

// A reply that breaks its framing or goes past what the client can hold (a row of more columns
// or bytes than any reading window uses). The rest of such a stream cannot be trusted: the
// connection is closed before this is raised.
class MalformedReplyError : public Exception
{
public:
    explicit MalformedReplyError(const QString &message)
        : Exception(message)
    {}
    QString kind() const override { return QStringLiteral("MalformedReply"); }
};

// A row or list was asked for an item it does not have.
class ListIndexError : public Exception
{
public:
    explicit ListIndexError(int index)
        : Exception(QStringLiteral("List index out of bounds (%1)").arg(index))
    {}
    QString kind() const override { return QStringLiteral("ListIndexError"); }
};

// A text could not be read as the number or value it should hold.
class ConvertError : public Exception
{
public:
    explicit ConvertError(const QString &message)
        : Exception(message)
    {}
    QString kind() const override { return QStringLiteral("ConvertError"); }
};

// Raised by a request on a connection that is not open.
class NoConnectionError : public Exception
{
public:
    NoConnectionError()
        : Exception(QStringLiteral("No Connection"))
    {}
    QString kind() const override { return QStringLiteral("NoConnection"); }
};
