#pragma once
/// \file
/// The exception classes of the component layer. A failure of a platform operation is one of these
/// and passes to the caller; a refusal by the shell is never an exception (it is a false result).
#include <exception>
#include <string>

namespace zelta {

/// The base of every exception the library raises; its message is in the program's code page.
class Exception : public std::exception {
public:
    /// Makes an exception whose what() and Message() are message.
    explicit Exception(std::string message) : message_(std::move(message)) { }
    /// The message, zero-terminated, valid while the exception lives.
    const char* what() const noexcept override { return message_.c_str(); }
    /// The message as a string (the same text as what()).
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

/// Picture or stream data that cannot be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

/// An operation that is not valid for the object's state or arguments ("Invalid image size").
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

/// A conversion or assignment between incompatible objects ("Cannot assign a nil to a TOffsetOptions").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

/// A failure of the system to create a window, a class or a GDI object: loud, never swallowed.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

/// A failed Win32 call, with the system's error code and its text in the message
/// ("Cannot create a hidden window: Not enough memory resources are available...").
class EOSError : public EOutOfResources {
public:
    /// The message is What, then ": " and the system's text for ErrorCode (What alone for code 0).
    EOSError(const std::string& What, unsigned long ErrorCode);
    /// The Win32 error code (GetLastError's value) the call failed with.
    unsigned long ErrorCode() const noexcept { return errorCode_; }

private:
    unsigned long errorCode_;
};

/// The system's text for a Win32 error code, in the program's code page, without the trailing line
/// break; empty for code 0, "system error N" when the system has no text for code N.
std::string SystemErrorText(unsigned long ErrorCode);

/// Throws EOSError for What with GetLastError(), read first thing. Call right after the failed call.
[[noreturn]] void RaiseLastOSError(const std::string& What);

} // namespace zelta
