#pragma once
// Overload forms and their dispatch: how a published member turns script arguments into a host call.
#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bind/detail/Stack.h"

namespace gh::detail {

// ---- signatures of callables

template <class... A>
struct TypeList {};

template <class R, bool Member, class C, class... A>
struct SigBase {
    using Ret = R;
    using Args = TypeList<A...>;
    using Class = C;
    static constexpr bool kMember = Member;
};

template <class F, class = void>
struct FnSig;
template <class R, class... A>
struct FnSig<R (*)(A...)> : SigBase<R, false, void, A...> {};
template <class R, class... A>
struct FnSig<R (*)(A...) noexcept> : SigBase<R, false, void, A...> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...)> : SigBase<R, true, C, A...> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) noexcept> : SigBase<R, true, C, A...> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) const> : SigBase<R, true, const C, A...> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) const noexcept> : SigBase<R, true, const C, A...> {};
// Lambdas and other function objects: their call operator, as a free function.
template <class F>
struct FnSig<F, std::void_t<decltype(&F::operator())>> : FnSig<decltype(&F::operator())> {
    static constexpr bool kMember = false;
};

// A function or member function given as a template argument (Fn<&T::F> in LuaClass.h): the call
// is known at compile time, so it compiles into the member's C function instead of going through a
// pointer kept in the form.
template <auto F>
struct Fixed {
    template <class... A>
    [[gnu::always_inline]] decltype(auto) operator()(A&&... a) const {
        return std::invoke(F, std::forward<A>(a)...);
    }
};
template <auto F>
struct FnSig<Fixed<F>> : FnSig<decltype(F)> {};

// A form with default values for its trailing parameters (WithDefaults in LuaClass.h).
template <class F, class... D>
struct Defaulted {
    F fn;
    std::tuple<D...> defaults;
};

// ---- one overload form

struct MemberInfo;
struct FormBase;
// The script error of a call that no form takes (or of a destroyed engine object's method).
int RaiseNoFit(lua_State* L, const MemberInfo* m, int first, int n);
void PushHostException(lua_State* L, const std::exception& e);
// The message of an exception of a type of its own (no std::exception) escaping `member`.
void PushUnknownHostException(lua_State* L, const std::string& member);
// Inside catch (...): whether the exception is the host's. LuaJIT raises script errors as foreign
// exceptions, which a catch (...) sees too; those must go on to the runtime's protected call.
inline bool IsHostException() {
    return static_cast<bool>(std::current_exception());
}
// Runs `f`, the host side of a script's call of `member` (its name, or a function giving it, asked
// only when it is needed): true when an exception (of any type) escaped it, its message then pushed
// for the caller to raise once its C++ objects are gone.
template <class Name, class F>
[[gnu::always_inline]] inline bool HostCallFailed(lua_State* L, const Name& member, F&& f) {
    try {
        f();
        return false;
    } catch (const std::exception& e) {
        PushHostException(L, e);
    } catch (...) {
        if (!IsHostException()) throw;
        if constexpr (std::is_invocable_v<const Name&>)
            PushUnknownHostException(L, member());
        else
            PushUnknownHostException(L, member);
    }
    return true;
}

// The body of a one-form member's C function, given its form.
using FormCall = int (*)(lua_State* L, const FormBase* form);

struct FormBase {
    int minArgs = 0;
    int maxArgs = 0;  // INT_MAX with a trailing variable list
    const MemberInfo* owner = nullptr;
    int slot = -1;       // its entry among the slot functions (PushMember), -1 for none
    bool bytes = false;  // its member passes byte strings (LuaClass::Bytes)
    // Its callable is known from its type alone (a member given as a template argument, without
    // defaults): its C function reads the form only to report an error.
    bool stateless = false;
    FormBase() = default;
    FormBase(const FormBase&) = delete;
    FormBase& operator=(const FormBase&) = delete;
    virtual ~FormBase();
    // The C function of a member with this form only (upvalue 1: the form), skipping the dispatcher.
    virtual lua_CFunction Direct() const = 0;
    // The same call with the form given: what a slot function runs.
    virtual FormCall DirectCall() const = 0;
    // Whether the arguments fit this form (overload choice among forms of one count).
    virtual bool Fits(lua_State* L, int first, int n, const ConvOpts& o) const = 0;
    // Reads the arguments (each once) and calls: -1 when they do not fit (nothing has been called),
    // else the number of results pushed. Host exceptions pass through.
    virtual int Invoke(lua_State* L, int first, int n, const ConvOpts& o) const = 0;
    // The parameter list scripts see: "(string, number, [boolean])" (error messages only).
    virtual std::string Signature() const = 0;
};

// A published member: its overload forms in order. The dispatcher is one C function for all of them.
struct MemberInfo : Owned {
    std::string fullName;  // "Class.Member", for the error text
    std::vector<std::unique_ptr<FormBase>> forms;
    // The forms that take n arguments, in order, for n up to the largest fixed count; the last entry
    // serves every larger count (forms with a trailing variable list).
    std::vector<std::vector<const FormBase*>> byCount;
    bool bytes = false;

    // Builds byCount from the forms.
    void IndexForms();
    const std::vector<const FormBase*>& FormsFor(int n) const {
        return byCount[static_cast<size_t>(n) < byCount.size() ? n : byCount.size() - 1];
    }
};

template <size_t I, class... A>
using NthArg = std::tuple_element_t<I, std::tuple<A...>>;

template <class F, class Defaults, class R, class... A>
struct Form final : FormBase {
    static constexpr int N = static_cast<int>(sizeof...(A));
    static constexpr int K = static_cast<int>(std::tuple_size_v<Defaults>);
    static constexpr std::array<int, sizeof...(A) + 1> Positions() {
        std::array<int, sizeof...(A) + 1> p{};
        constexpr bool consumes[] = {Arg<A>::kConsumes..., false};
        int k = 0;
        for (int i = 0; i < N; ++i) {
            p[i] = k;
            if (consumes[i]) ++k;
        }
        p[N] = k;
        return p;
    }
    static constexpr std::array<int, sizeof...(A) + 1> kPos = Positions();
    static constexpr bool kVar = [] {
        if constexpr (sizeof...(A) == 0)
            return false;
        else
            return IsVarArgs<std::decay_t<NthArg<sizeof...(A) - 1, A...>>>::value;
    }();
    // Every push of a result is one value: the result, then the output parameters.
    static constexpr int kResults =
        (std::is_void_v<R> ? 0 : 1) + (0 + ... + (IsOut<std::decay_t<A>>::value ? 1 : 0));

    static constexpr int kMaxArgs = kVar ? INT_MAX : kPos[N];
    static constexpr int kMinArgs = kPos[N] - K - (kVar ? 1 : 0);
    static constexpr bool kStateless = std::is_empty_v<F> && std::is_default_constructible_v<F> && K == 0;

    Form(F f, Defaults d) : fn(std::move(f)), defaults(std::move(d)) {
        static_assert(K <= N, "more defaults than parameters");
        maxArgs = kMaxArgs;
        minArgs = kMinArgs;
        stateless = kStateless;
    }

    bool Fits(lua_State* L, int first, int n, const ConvOpts& o) const override {
        return FitsAll(L, first, n, o, std::index_sequence_for<A...>{});
    }
    int Invoke(lua_State* L, int first, int n, const ConvOpts& o) const override {
        return Impl(fn, defaults, L, first, n, o, std::index_sequence_for<A...>{});
    }
    lua_CFunction Direct() const override {
        if constexpr (kStateless)
            return bytes ? &CallStateless<true> : &CallStateless<false>;
        else
            return &CallDirect;
    }
    FormCall DirectCall() const override { return &Call; }
    std::string Signature() const override {
        std::string s = "(";
        bool any = false;
        AddParams(s, any, std::index_sequence_for<A...>{});
        return s + ")";
    }

private:
    static int CallDirect(lua_State* L) {
        return Call(L, static_cast<const Form*>(lua_touserdata(L, lua_upvalueindex(1))));
    }

    static const Form* UpvalueForm(lua_State* L) {
        return static_cast<const Form*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    // Call for a stateless form: the same steps, with the form (upvalue 1) read on the error paths only.
    template <bool Bytes>
    static int CallStateless(lua_State* L) {
        int n = lua_gettop(L);
        int r = -1;
        bool failed = false;
        {
            if (n >= kMinArgs && n <= kMaxArgs) {
                auto name = [L]() -> const std::string& { return UpvalueForm(L)->owner->fullName; };
                failed = HostCallFailed(L, name, [&] {
                    r = Impl(F{}, Defaults{}, L, 1, n, ConvOpts{true, Bytes},
                             std::index_sequence_for<A...>{});
                });
            }
        }
        if (failed) return lua_error(L);
        if (r < 0) return RaiseNoFit(L, UpvalueForm(L)->owner, 1, n);
        return r;
    }

    // As the dispatcher, for one form: C++ objects live in the inner scope only, so the Lua error
    // raised after it skips no destructor. Most script calls run this: up to the error paths it
    // stays in the header, so the conversions and the call compile into this one function.
    static int Call(lua_State* L, const FormBase* base) {
        const Form* f = static_cast<const Form*>(base);
        int n = lua_gettop(L);
        int r = -1;
        bool failed = false;
        {
            if (n >= kMinArgs && n <= kMaxArgs) {
                failed = HostCallFailed(L, f->owner->fullName, [&] {
                    r = Impl(f->fn, f->defaults, L, 1, n, ConvOpts{true, f->bytes},
                             std::index_sequence_for<A...>{});
                });
            }
        }
        if (failed) return lua_error(L);
        if (r < 0) return RaiseNoFit(L, f->owner, 1, n);
        return r;
    }

    // Parameters with a default value are shown in brackets.
    template <size_t... I>
    static void AddParams([[maybe_unused]] std::string& s, [[maybe_unused]] bool& any,
                          std::index_sequence<I...>) {
        (AddParam<I>(s, any), ...);
    }
    template <size_t I>
    static void AddParam(std::string& s, bool& any) {
        using P = NthArg<I, A...>;
        if constexpr (Arg<P>::kConsumes) {
            if (any) s += ", ";
            any = true;
            constexpr bool defaulted = static_cast<int>(I) >= N - K;
            if (defaulted) s += "[";
            s += KindName<std::decay_t<P>>();
            if (defaulted) s += "]";
        }
    }

    template <size_t... I>
    bool FitsAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] int n,
                 [[maybe_unused]] const ConvOpts& o, std::index_sequence<I...>) const {
        return (CheckOne<I>(L, first, n, o) && ...);
    }

    template <size_t I>
    static bool CheckOne(lua_State* L, int first, int n, const ConvOpts& o) {
        using P = NthArg<I, A...>;
        if constexpr (!Arg<P>::kConsumes) {
            return true;
        } else if constexpr (IsVarArgs<std::decay_t<P>>::value) {
            using E = typename decltype(std::decay_t<P>::values)::value_type;
            for (int j = kPos[I]; j < n; ++j)
                if (!Stack<E>::Fits(L, first + j, o)) return false;
            return true;
        } else {
            return kPos[I] >= n || Arg<P>::Fits(L, first + kPos[I], o);
        }
    }

    // Reads parameter I into `out`; false when the argument does not fit.
    template <size_t I>
    static bool FetchOne(const Defaults& defaults, lua_State* L, int first, int n, const ConvOpts& o,
                         std::optional<typename Arg<NthArg<I, A...>>::Store>& out) {
        using P = NthArg<I, A...>;
        using S = typename Arg<P>::Store;
        if constexpr (!Arg<P>::kConsumes) {
            out.emplace();
            return true;
        } else if constexpr (IsVarArgs<std::decay_t<P>>::value) {
            using E = typename decltype(std::decay_t<P>::values)::value_type;
            if (!CheckOne<I>(L, first, n, o)) return false;
            out.emplace();
            for (int j = kPos[I]; j < n; ++j) out->values.push_back(Stack<E>::Get(L, first + j, o));
            return true;
        } else {
            if (kPos[I] < n) return Arg<P>::TryGet(L, first + kPos[I], o, out);
            if constexpr (static_cast<int>(I) >= N - K) {
                out.emplace(S(std::get<I - (N - K)>(defaults)));
                return true;
            } else {
                return false;  // the count check admits no call without this argument
            }
        }
    }

    template <size_t I, class Tuple>
    static void PushOut(lua_State* L, Tuple& st, const ConvOpts& o) {
        using P = NthArg<I, A...>;
        if constexpr (IsOut<std::decay_t<P>>::value) PushResult(L, (*std::get<I>(st)).value, o);
    }

    template <size_t... I>
    static int Impl(const F& fn, [[maybe_unused]] const Defaults& defaults, [[maybe_unused]] lua_State* L,
                    [[maybe_unused]] int first, [[maybe_unused]] int n, [[maybe_unused]] const ConvOpts& o,
                    std::index_sequence<I...>) {
        std::tuple<std::optional<typename Arg<A>::Store>...> st;
        if (!(FetchOne<I>(defaults, L, first, n, o, std::get<I>(st)) && ...)) return -1;
        if constexpr (std::is_void_v<R>)
            std::invoke(fn, Arg<A>::Pass(*std::get<I>(st))...);
        else
            PushResult(L, std::invoke(fn, Arg<A>::Pass(*std::get<I>(st))...), o);
        (PushOut<I>(L, st, o), ...);
        return kResults;
    }

    F fn;
    Defaults defaults;
};

template <class F, class Defaults, class R, class... A>
FormBase* NewForm(F f, Defaults d, TypeList<A...>) {
    return new Form<F, Defaults, R, A...>(std::move(f), std::move(d));
}

// A form of a published class T's method. Member function pointers get the object as first
// parameter; other callables take it themselves (T&, const T& or T* first).
template <class T, class F, class Defaults>
FormBase* MakeMethodForm(F f, Defaults d) {
    using Sig = FnSig<std::decay_t<F>>;
    using R = typename Sig::Ret;
    if constexpr (Sig::kMember) {
        using Self = std::conditional_t<std::is_const_v<typename Sig::Class>, const T&, T&>;
        return [&]<class... A>(TypeList<A...>) {
            auto call = [f](Self self, A... a) -> R { return std::invoke(f, self, std::forward<A>(a)...); };
            return NewForm<decltype(call), Defaults, R>(std::move(call), std::move(d),
                                                        TypeList<Self, A...>{});
        }(typename Sig::Args{});
    } else {
        return NewForm<std::decay_t<F>, Defaults, R>(std::move(f), std::move(d), typename Sig::Args{});
    }
}

template <class F, class Defaults>
FormBase* MakeStaticForm(F f, Defaults d) {
    using Sig = FnSig<std::decay_t<F>>;
    static_assert(!Sig::kMember, "a static function cannot be a member function pointer");
    return NewForm<std::decay_t<F>, Defaults, typename Sig::Ret>(std::move(f), std::move(d),
                                                                 typename Sig::Args{});
}

template <class T, bool Method, class F>
FormBase* MakeForm(F&& f) {
    if constexpr (requires { f.defaults; }) {
        if constexpr (Method)
            return MakeMethodForm<T>(std::move(f.fn), std::move(f.defaults));
        else
            return MakeStaticForm(std::move(f.fn), std::move(f.defaults));
    } else {
        if constexpr (Method)
            return MakeMethodForm<T>(std::forward<F>(f), std::tuple<>{});
        else
            return MakeStaticForm(std::forward<F>(f), std::tuple<>{});
    }
}

// The C function of every published member (upvalue 1: its MemberInfo).
int DispatchMember(lua_State* L);
// The same for a class table's __call: the table itself is not an argument.
int DispatchCall(lua_State* L);
// Pushes the C function of a member: one form calls directly, several go through the dispatcher.
void PushMember(lua_State* L, const MemberInfo* m);
// How many one-form members of a state get a slot function (a C function without upvalues, which
// saves the upvalue lookup on every call); the others keep the form as upvalue.
inline constexpr int kSlotFunctions = 1024;

// ---- properties and fields

struct PropertyBase : Owned {
    std::string fullName;
    bool bytes = false;
    bool readable = true;
    bool writable = false;
    // Pushes the value of the object at `self`; -1 when it is no fit object.
    virtual int Get(lua_State* L, int self) const = 0;
    // Sets from the value at `value`; -1 for a bad object, -2 for a bad value.
    virtual int Set(lua_State* L, int self, int value) const = 0;
    // The C functions of an instance property's read (object, key) and write (object, key, value),
    // upvalue 1 the property; what the class's __index and __newindex call.
    virtual lua_CFunction GetFunction() const { return nullptr; }
    virtual lua_CFunction SetFunction() const { return nullptr; }
};

// The script error of a property access that failed with `r` (as Get and Set return).
int RaisePropertyFailure(lua_State* L, const PropertyBase* p, int r, bool set);

template <class P>
int PropertyGetFunction(lua_State* L) {
    const P* p = static_cast<const P*>(lua_touserdata(L, lua_upvalueindex(1)));
    int r = 0;
    bool failed = false;
    {
        failed = HostCallFailed(L, p->fullName, [&] { r = p->P::Get(L, 1); });
    }
    if (failed) return lua_error(L);
    if (r < 0) return RaisePropertyFailure(L, p, r, false);
    return r;
}

template <class P>
int PropertySetFunction(lua_State* L) {
    const P* p = static_cast<const P*>(lua_touserdata(L, lua_upvalueindex(1)));
    int r = 0;
    bool failed = false;
    {
        failed = HostCallFailed(L, p->fullName, [&] { r = p->P::Set(L, 1, 3); });
    }
    if (failed) return lua_error(L);
    if (r < 0) return RaisePropertyFailure(L, p, r, true);
    return 0;
}

// A property's new value, read once (the kind check and the read in one step) and handed to `set`:
// 0, or -2 when the value does not fit.
template <class V, class Set>
[[gnu::always_inline]] inline int SetFrom(lua_State* L, int value, bool bytes, Set&& set) {
    std::optional<typename Arg<V>::Store> v;
    if (!Arg<V>::TryGet(L, value, ConvOpts{true, bytes}, v)) return -2;
    set(Arg<V>::Pass(*v));
    return 0;
}

// The object of a property access: a live instance of T (engine objects by pointer).
template <class T>
T* SelfOf(lua_State* L, int idx) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return EngineStack<T>::Self(L, idx);
    } else {
        return HostStack<T>::Pointer(L, idx);
    }
}

template <class T, class M>
struct FieldProperty final : PropertyBase {
    M T::*member;
    explicit FieldProperty(M T::*m) : member(m) {}
    lua_CFunction GetFunction() const override { return &PropertyGetFunction<FieldProperty>; }
    lua_CFunction SetFunction() const override { return &PropertySetFunction<FieldProperty>; }
    int Get(lua_State* L, int self) const override {
        T* o = SelfOf<T>(L, self);
        if (!o) return -1;
        PushResult(L, o->*member, ConvOpts{false, bytes});
        return 1;
    }
    int Set(lua_State* L, int self, int value) const override {
        if constexpr (std::is_assignable_v<M&, M>) {
            T* o = SelfOf<T>(L, self);
            if (!o) return -1;
            return SetFrom<M>(L, value, bytes, [&](auto&& v) { o->*member = std::forward<decltype(v)>(v); });
        } else {
            return -2;
        }
    }
};

template <class T, class G, class S>
struct AccessorProperty final : PropertyBase {
    G getter;
    S setter;
    AccessorProperty(G g, S s) : getter(std::move(g)), setter(std::move(s)) {}
    lua_CFunction GetFunction() const override { return &PropertyGetFunction<AccessorProperty>; }
    lua_CFunction SetFunction() const override { return &PropertySetFunction<AccessorProperty>; }
    int Get(lua_State* L, int self) const override {
        if constexpr (std::is_same_v<G, std::nullptr_t>) {
            return -1;
        } else {
            T* o = SelfOf<T>(L, self);
            if (!o) return -1;
            PushResult(L, std::invoke(getter, *o), ConvOpts{false, bytes});
            return 1;
        }
    }
    int Set(lua_State* L, int self, int value) const override {
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            return -2;
        } else {
            T* o = SelfOf<T>(L, self);
            if (!o) return -1;
            return SetWith(L, *o, value, typename FnSig<std::decay_t<S>>::Args{});
        }
    }
    template <class... A>
    int SetWith(lua_State* L, T& o, int value, TypeList<A...>) const {
        // A member function setter takes the value; a free one takes the object first.
        using V = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
        return SetFrom<V>(L, value, bytes,
                          [&](auto&& v) { std::invoke(setter, o, std::forward<decltype(v)>(v)); });
    }
};

template <class G, class S>
struct StaticProperty final : PropertyBase {
    G getter;
    S setter;
    StaticProperty(G g, S s) : getter(std::move(g)), setter(std::move(s)) {}
    int Get(lua_State* L, int) const override {
        if constexpr (std::is_same_v<G, std::nullptr_t>) {
            return -1;
        } else {
            PushResult(L, std::invoke(getter), ConvOpts{false, bytes});
            return 1;
        }
    }
    int Set(lua_State* L, int, int value) const override {
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            return -2;
        } else {
            return SetWith(L, value, typename FnSig<std::decay_t<S>>::Args{});
        }
    }
    template <class V>
    int SetWith(lua_State* L, int value, TypeList<V>) const {
        return SetFrom<V>(L, value, bytes,
                          [&](auto&& v) { std::invoke(setter, std::forward<decltype(v)>(v)); });
    }
};

}  // namespace gh::detail
