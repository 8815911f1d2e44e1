#pragma once
// Type descriptors. Every component type and plain record declares, once, its fields, its
// operations that can be called by name and its routines. Scene files, the headless script,
// UI bindings, messages and scheduling all go through these descriptors.
//
//   class Spinner : public Behaviour {
//       VX_COMPONENT(Spinner, Behaviour)
//   public:
//       float speed = 1;
//       void Spin();
//   };
//   VX_DESCRIBE(Spinner) { t.VX_FIELD(speed).VX_OP(Spin); }       // in Spinner.cpp
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Codec.h"

namespace vx {

class Behaviour;
class Component;
class Routine;

// The per-frame steps a behaviour type overrides; the world walks each step's list only
// through behaviours whose type has that step.
enum StepHook : uint32_t {
    kHookPhysicsStep = 1,
    kHookFrame = 2,
    kHookLateFrame = 4,
    kHookGui = 8,
    kAllStepHooks = 15,
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<Json(const void* owner, const WriteContext&)> get;
    // Returns an empty string on success, else what was wrong with the value.
    std::function<std::string(void* owner, const Json&, const ReadContext&)> set;
};

enum class ArgKind { None, Int, Float, String, Entity, Bool };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct RoutineInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<Routine(Component&, const Arg&)> start;
};

struct StaticFieldInfo {
    std::string owner;
    std::string name;
    std::function<Json()> get;
    std::function<std::string(const Json&)> set;
    std::function<void()> reset;  // back to the value it had when registered
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<RoutineInfo> routines;
    // Steps the C++ class `cppType` overrides (all of them when unknown). An object of a
    // subclass without a descriptor of its own may override more: the world checks cppType.
    uint32_t stepHooks = kAllStepHooks;
    const std::type_info* cppType = nullptr;
    // For an object of exactly `cppType`: calls of its own steps (physics, frame, late, gui; null
    // where it has none), so that the world's walks reach the function without reading the
    // object's virtual table.
    using StepCall = void (*)(Behaviour&);
    StepCall stepCalls[4] = {};

    bool IsA(const TypeInfo& other) const;
    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view op) const;
    const RoutineInfo* FindRoutine(std::string_view routine) const;
    // Fields of the whole chain, base fields first.
    std::vector<const FieldInfo*> AllFields() const;
};

namespace Types {
const TypeInfo* Find(std::string_view name);
// A second, different type under a name already taken throws std::logic_error; at static
// initialisation that ends the program at start-up, naming the type.
void Register(TypeInfo& info);
std::vector<const TypeInfo*> All();

void RegisterStatic(StaticFieldInfo info);
const StaticFieldInfo* FindStatic(std::string_view owner, std::string_view name);
// Puts every registered static back to its registration value (tests do this between cases).
void ResetStatics();
}  // namespace Types

Arg ConvertArg(const Arg& given, ArgKind want);
ArgKind ArgKindOf(std::string_view kind);

template <class P>
constexpr ArgKind ArgKindFor() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, Entity*> || std::is_same_v<D, Handle<Entity>>) return ArgKind::Entity;
    else static_assert(sizeof(D) == 0, "operation argument must be bool, int, float, string or entity");
}

template <class P>
std::remove_cvref_t<P> ArgAs(const Arg& arg) {
    using D = std::remove_cvref_t<P>;
    const Arg a = ConvertArg(arg, ArgKindFor<D>());
    if constexpr (std::is_same_v<D, bool>) return std::get<int>(a) != 0;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return static_cast<D>(std::get<int>(a));
    else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(std::get<float>(a));
    else if constexpr (std::is_same_v<D, std::string>) return std::get<std::string>(a);
    else if constexpr (std::is_same_v<D, Entity*>) return std::get<Handle<Entity>>(a).get();
    else return std::get<Handle<Entity>>(a);
}

// Builds one type's descriptor; `Owner` is the class being described.
template <class Owner, bool IsComponent>
class DescriptorBuilder {
public:
    explicit DescriptorBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    DescriptorBuilder& field(const char* name, M Owner::*member) {
        static_assert(Codec<M>::kSupported, "this field type has no codec; add one in engine/Codec.h");
        info_.fields.push_back(FieldInfo{
            name, Codec<M>::TypeName(),
            [member](const void* o, const WriteContext& ctx) { return Codec<M>::Write(Self(o)->*member, ctx); },
            [member](void* o, const Json& j, const ReadContext& ctx) {
                return Codec<M>::Read(Self(o)->*member, j, ctx);
            }});
        return *this;
    }

    template <class M>
    DescriptorBuilder& staticField(const char* name, M* variable) {
        static_assert(Codec<M>::kSupported, "this static's type has no codec");
        auto initial = std::make_shared<M>(*variable);
        Types::RegisterStatic(StaticFieldInfo{
            info_.name, name, [variable] { return Codec<M>::Write(*variable, GlobalWriteContext()); },
            [variable](const Json& j) { return Codec<M>::Read(*variable, j, GlobalReadContext()); },
            [variable, initial] { *variable = *initial; }});
        return *this;
    }

    DescriptorBuilder& op(const char* name, void (Owner::*fn)()) requires IsComponent {
        info_.operations.push_back({name, ArgKind::None, [fn](Component& c, const Arg&) { (Cast(c).*fn)(); }});
        return *this;
    }
    template <class P>
    DescriptorBuilder& op(const char* name, void (Owner::*fn)(P)) requires IsComponent {
        info_.operations.push_back(
            {name, ArgKindFor<P>(), [fn](Component& c, const Arg& a) { (Cast(c).*fn)(ArgAs<P>(a)); }});
        return *this;
    }
    DescriptorBuilder& routine(const char* name, Routine (Owner::*fn)()) requires IsComponent {
        info_.routines.push_back({name, ArgKind::None, [fn](Component& c, const Arg&) { return (Cast(c).*fn)(); }});
        return *this;
    }
    template <class P>
    DescriptorBuilder& routine(const char* name, Routine (Owner::*fn)(P)) requires IsComponent {
        info_.routines.push_back(
            {name, ArgKindFor<P>(), [fn](Component& c, const Arg& a) { return (Cast(c).*fn)(ArgAs<P>(a)); }});
        return *this;
    }

private:
    // Component fields are reached from a Component pointer; record fields from the record itself.
    static Owner* Self(void* o) {
        if constexpr (IsComponent) return static_cast<Owner*>(static_cast<Component*>(o));
        else return static_cast<Owner*>(o);
    }
    static const Owner* Self(const void* o) {
        if constexpr (IsComponent) return static_cast<const Owner*>(static_cast<const Component*>(o));
        else return static_cast<const Owner*>(o);
    }
    static Owner& Cast(Component& c) { return static_cast<Owner&>(c); }

    TypeInfo& info_;
};

template <class T>
using TypeBuilder = DescriptorBuilder<T, true>;
template <class T>
using RecordBuilder = DescriptorBuilder<T, false>;

// An inherited step is still Behaviour's own (empty) one: its member pointer names Behaviour.
template <class T>
constexpr uint32_t StepHooksOf() {
    if constexpr (requires { &T::OnFrame; }) {
        using Step = void (Behaviour::*)();
        uint32_t hooks = 0;
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), Step>) hooks |= kHookPhysicsStep;
        if (!std::is_same_v<decltype(&T::OnFrame), Step>) hooks |= kHookFrame;
        if (!std::is_same_v<decltype(&T::OnLateFrame), Step>) hooks |= kHookLateFrame;
        if (!std::is_same_v<decltype(&T::OnGui), Step>) hooks |= kHookGui;
        return hooks;
    } else {
        return 0;
    }
}

// The class's own steps, called by name: no virtual dispatch, which is exact only for objects
// whose class is T (the world checks cppType).
template <class T>
void FillStepCalls(TypeInfo& info) {
    constexpr uint32_t hooks = StepHooksOf<T>();
    if constexpr ((hooks & kHookPhysicsStep) != 0)
        info.stepCalls[0] = [](Behaviour& b) { static_cast<T&>(b).T::OnPhysicsStep(); };
    if constexpr ((hooks & kHookFrame) != 0) info.stepCalls[1] = [](Behaviour& b) { static_cast<T&>(b).T::OnFrame(); };
    if constexpr ((hooks & kHookLateFrame) != 0)
        info.stepCalls[2] = [](Behaviour& b) { static_cast<T&>(b).T::OnLateFrame(); };
    if constexpr ((hooks & kHookGui) != 0) info.stepCalls[3] = [](Behaviour& b) { static_cast<T&>(b).T::OnGui(); };
}

template <class T>
TypeInfo& BuildComponentType(const char* name) {
    static_assert(std::is_same_v<typename T::Self, T>, "VX_COMPONENT names another class than the one it is in");
    static_assert(std::is_base_of_v<typename T::Base, T>, "VX_COMPONENT's base is not a base of the class");
    static TypeInfo info;
    info.name = name;
    if constexpr (!std::is_same_v<typename T::Base, T>) info.base = &T::Base::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.stepHooks = StepHooksOf<T>();
    FillStepCalls<T>(info);
    info.cppType = &typeid(T);
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    return info;
}

template <class T>
TypeInfo& BuildRecordType(const char* name) {
    static TypeInfo info;
    info.name = name;
    RecordBuilder<T> builder(info);
    T::Describe(builder);
    return info;
}

struct TypeRegistrar {
    explicit TypeRegistrar(TypeInfo& info) { Types::Register(info); }
};

}  // namespace vx

// Inside a component class: declares its descriptor. `Base` is its direct base class.
#define VX_COMPONENT(T, BaseT)                                                      \
public:                                                                             \
    using Self = T;                                                                 \
    using Base = BaseT;                                                             \
    static ::vx::TypeInfo& StaticType();                                            \
    const ::vx::TypeInfo& GetType() const override { return StaticType(); }         \
    static void Describe(::vx::TypeBuilder<T>& t);                                  \
                                                                                    \
private:

// In the component's source file, followed by the body that lists fields and operations.
#define VX_DESCRIBE(T)                                                                       \
    ::vx::TypeInfo& T::StaticType() {                                                        \
        static ::vx::TypeInfo& info = ::vx::BuildComponentType<T>(#T);                      \
        return info;                                                                         \
    }                                                                                        \
    static const ::vx::TypeRegistrar vx_registrar_##T{T::StaticType()};                     \
    void T::Describe([[maybe_unused]] ::vx::TypeBuilder<T>& t)

// Plain records (configuration, save data): fields only, to and from JSON.
#define VX_RECORD(T)                                        \
public:                                                     \
    using Self = T;                                         \
    static const ::vx::TypeInfo& StaticRecord();            \
    static void Describe(::vx::RecordBuilder<T>& t);

#define VX_DESCRIBE_RECORD(T)                                                          \
    const ::vx::TypeInfo& T::StaticRecord() {                                          \
        static ::vx::TypeInfo& info = ::vx::BuildRecordType<T>(#T);                    \
        return info;                                                                   \
    }                                                                                  \
    void T::Describe([[maybe_unused]] ::vx::RecordBuilder<T>& t)

// The name written once is both the key and the member.
#define VX_FIELD(member) field(#member, &Self::member)
#define VX_STATIC(member) staticField(#member, &Self::member)
#define VX_OP(member) op(#member, &Self::member)
#define VX_ROUTINE(member) routine(#member, &Self::member)
