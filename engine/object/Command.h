// Command objects: something to do later, held by buttons, menus, completions, timers and typed codes. The
// standard kinds call a plain function or a member function (with or without parameters) or run a sequence.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/MemoryPool.h"

// A member function of a base class bound through the derived class moves `this` to the base part when it is
// called, as the language requires; the sanitizers check that moved pointer against the derived class and
// report a fault that is not there, so the calls through member pointers are left out of those two checks.
#if defined(__GNUC__) || defined(__clang__)
#define CAROMBLE_MEMBER_POINTER_CALL __attribute__((no_sanitize("vptr", "alignment")))
#else
#define CAROMBLE_MEMBER_POINTER_CALL
#endif

class CCommand : public CPooledClassBase {
public:
    CCommand() = default;
    virtual ~CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    virtual void Execute() = 0;
    virtual bool CanExecute() { return true; }
    // Whether CanExecute asks anything, so that callers know whether to offer the command conditionally.
    virtual bool HasCanExecuteQuery() { return false; }
};

class CNullCommand : public CCommand {
public:
    void Execute() override {}
};

class CFunctionCommand : public CCommand {
public:
    using Function = void (*)();
    using Query = bool (*)();

    explicit CFunctionCommand(Function function, Query query = nullptr) : m_Function(function), m_Query(query) {}

    void Execute() override { m_Function(); }
    bool CanExecute() override { return m_Query ? m_Query() : true; }
    bool HasCanExecuteQuery() override { return m_Query != nullptr; }

private:
    Function m_Function;
    Query m_Query;
};

template <typename T> class CFunctionLParamCommand : public CCommand {
public:
    using Function = void (*)(T);

    CFunctionLParamCommand(Function function, T parameter) : m_Function(function), m_Parameter(parameter) {}

    void Execute() override { m_Function(m_Parameter); }

private:
    Function m_Function;
    T m_Parameter;
};

// Member functions are held as member-function pointers, which carry their own object adjustment, so members
// of base classes and of classes with several bases can be bound.
template <typename T> class CObjectFunctionCommand : public CCommand {
public:
    using Function = void (T::*)();
    using Query = bool (T::*)();

    CObjectFunctionCommand(T* object, Function function, Query query = nullptr)
        : m_Object(object), m_Function(function), m_Query(query) {}

    CAROMBLE_MEMBER_POINTER_CALL void Execute() override { (m_Object->*m_Function)(); }
    CAROMBLE_MEMBER_POINTER_CALL bool CanExecute() override { return m_Query ? (m_Object->*m_Query)() : true; }
    bool HasCanExecuteQuery() override { return m_Query != nullptr; }

private:
    T* m_Object;
    Function m_Function;
    Query m_Query;
};

template <typename T, typename P> class CObjectFunctionLParamCommand : public CCommand {
public:
    using Function = void (T::*)(P);
    using Query = bool (T::*)(P);

    CObjectFunctionLParamCommand(T* object, Function function, P parameter, Query query = nullptr)
        : m_Object(object), m_Function(function), m_Parameter(parameter), m_Query(query) {}

    CAROMBLE_MEMBER_POINTER_CALL void Execute() override { (m_Object->*m_Function)(m_Parameter); }
    CAROMBLE_MEMBER_POINTER_CALL bool CanExecute() override {
        return m_Query ? (m_Object->*m_Query)(m_Parameter) : true;
    }
    bool HasCanExecuteQuery() override { return m_Query != nullptr; }

private:
    T* m_Object;
    Function m_Function;
    P m_Parameter;
    Query m_Query;
};

template <typename T, typename P1, typename P2> class CObjectFunction2ParamCommand : public CCommand {
public:
    using Function = void (T::*)(P1, P2);
    using Query = bool (T::*)(P1, P2);

    CObjectFunction2ParamCommand(T* object, Function function, P1 first, P2 second, Query query = nullptr)
        : m_Object(object), m_Function(function), m_First(first), m_Second(second), m_Query(query) {}

    CAROMBLE_MEMBER_POINTER_CALL void Execute() override { (m_Object->*m_Function)(m_First, m_Second); }
    CAROMBLE_MEMBER_POINTER_CALL bool CanExecute() override {
        return m_Query ? (m_Object->*m_Query)(m_First, m_Second) : true;
    }
    bool HasCanExecuteQuery() override { return m_Query != nullptr; }

private:
    T* m_Object;
    Function m_Function;
    P1 m_First;
    P2 m_Second;
    Query m_Query;
};

// A member-function command that always asks its query before it is offered.
template <typename T, typename P> class CObjectFunctionCanExecuteLParamCommand : public CCommand {
public:
    using Function = void (T::*)(P);
    using Query = bool (T::*)(P);

    CObjectFunctionCanExecuteLParamCommand(T* object, Function function, P parameter, Query query)
        : m_Object(object), m_Function(function), m_Parameter(parameter), m_Query(query) {}

    CAROMBLE_MEMBER_POINTER_CALL void Execute() override { (m_Object->*m_Function)(m_Parameter); }
    CAROMBLE_MEMBER_POINTER_CALL bool CanExecute() override { return (m_Object->*m_Query)(m_Parameter); }
    bool HasCanExecuteQuery() override { return true; }

private:
    T* m_Object;
    Function m_Function;
    P m_Parameter;
    Query m_Query;
};

// A sequence of owned commands run in order.
class CMultipleCommands : public CCommand {
public:
    explicit CMultipleCommands(CCommand* first = nullptr);
    // Deletes the commands from the last to the first.
    ~CMultipleCommands() override;

    // The command is owned from now on; returns it.
    CCommand* Add(CCommand* command);

    void Execute() override;
    bool CanExecute() override;
    bool HasCanExecuteQuery() override;

private:
    CDynamicArray<CCommand*> m_Commands;
};
