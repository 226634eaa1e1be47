#pragma once
/// \file
/// The exception classes of the component layer. A failure of a platform operation is one of these
/// and passes to the caller; a refusal by the shell is never an exception (it is a false result).
#include <exception>
#include <string>

namespace zelta {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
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
    EOSError(const std::string& What, unsigned long ErrorCode);
    unsigned long ErrorCode() const noexcept { return errorCode_; }

private:
    unsigned long errorCode_;
};

/// The system's text for a Win32 error code, in the program's code page, without the trailing line
/// break; empty when the system has none.
std::string SystemErrorText(unsigned long ErrorCode);

/// Throws EOSError for What with GetLastError(), read first thing. Call right after the failed call.
[[noreturn]] void RaiseLastOSError(const std::string& What);

} // namespace zelta
