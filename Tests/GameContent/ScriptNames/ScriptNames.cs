using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;

// ScriptNames.exe ASSEMBLY [--listing FILE] [NAMES_FILE...]
//
// Reflects over a script assembly. With --listing it writes every class (public or not, compiler-
// generated ones left out) and every member each declares, one line a member, sorted by class.
// Each names file holds one expected name a line:
//
//   FishGameManager                        the class exists
//   FishGameManager.SetupOnce              the class, or a base class of the same assembly,
//                                          declares a member of that name (any access)
//   FishGameManager.GameState field        ... and it is of that kind: class, struct, enum,
//                                          interface, delegate, field, property, method, event,
//                                          constructor (member name .ctor) or nested
//   FishGenerator+IntervalRange.Next       a nested class is written with '+', a namespace with '.'
//   Player..ctor constructor               a constructor is the member .ctor
//   !FishGameManager.StageState            the name must not exist (a rejected second name)
//
// '#' starts a comment. Prints one line per name that fails, with the file and line, then one
// summary line per file, and exits 1 if any name failed, 2 on a usage or file error.
public static class ScriptNames
{
    const BindingFlags Declared = BindingFlags.DeclaredOnly | BindingFlags.Instance | BindingFlags.Static |
                                  BindingFlags.Public | BindingFlags.NonPublic;

    static readonly string[] Kinds = {
        "class", "struct", "enum", "interface", "delegate", "field", "property", "method", "event",
        "constructor", "nested"
    };

    public static int Main(string[] args)
    {
        if (args.Length < 1)
        {
            Console.Error.WriteLine("usage: ScriptNames.exe ASSEMBLY [--listing FILE] [NAMES_FILE...]");
            return 2;
        }
        Assembly assembly;
        Type[] types;
        try
        {
            assembly = Assembly.LoadFrom(args[0]);
            types = assembly.GetTypes();
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(args[0] + ": cannot be read: " + e.Message);
            return 2;
        }
        Array.Sort(types, (a, b) => string.CompareOrdinal(a.FullName, b.FullName));
        var byName = new Dictionary<string, Type>();
        foreach (Type type in types)
            byName[type.FullName] = type;

        int status = 0;
        for (int i = 1; i < args.Length; ++i)
        {
            if (args[i] == "--listing")
            {
                if (i + 1 >= args.Length)
                {
                    Console.Error.WriteLine("--listing needs a file");
                    return 2;
                }
                File.WriteAllText(args[++i], Listing(types));
                continue;
            }
            int fileStatus = CheckFile(args[i], byName, assembly);
            status = Math.Max(status, fileStatus);
        }
        return status;
    }

    // ---- the listing -------------------------------------------------------------------------

    static string Listing(Type[] types)
    {
        var text = new StringBuilder();
        foreach (Type type in types)
        {
            if (IsGenerated(type.Name))
                continue;
            text.Append(Access(type)).Append(' ').Append(KindOf(type)).Append(' ').Append(type.FullName);
            if (type.BaseType != null && type.BaseType != typeof(object) && !type.IsEnum && !type.IsValueType)
                text.Append(" : ").Append(TypeName(type.BaseType));
            text.Append('\n');
            var lines = new List<string>();
            foreach (MemberInfo member in type.GetMembers(Declared))
            {
                if (member is Type || IsGenerated(member.Name))
                    continue;
                lines.Add("  " + Describe(member));
            }
            lines.Sort(string.CompareOrdinal);
            foreach (string line in lines)
                text.Append(line).Append('\n');
        }
        return text.ToString();
    }

    static bool IsGenerated(string name)
    {
        return name.IndexOf('<') >= 0;
    }

    static string Access(Type type)
    {
        return type.IsPublic || type.IsNestedPublic ? "public" : "internal";
    }

    static string KindOf(Type type)
    {
        if (type.IsEnum)
            return "enum";
        if (type.IsInterface)
            return "interface";
        if (type.IsValueType)
            return "struct";
        if (typeof(Delegate).IsAssignableFrom(type))
            return "delegate";
        return "class";
    }

    static string TypeName(Type type)
    {
        if (type.IsGenericParameter)
            return type.Name;
        if (type.HasElementType)
            return TypeName(type.GetElementType()) + type.Name.Substring(type.GetElementType().Name.Length);
        if (type.IsGenericType)
        {
            string name = type.Name;
            int tick = name.IndexOf('`');
            var arguments = new List<string>();
            foreach (Type argument in type.GetGenericArguments())
                arguments.Add(TypeName(argument));
            return (tick >= 0 ? name.Substring(0, tick) : name) + "<" + string.Join(", ", arguments.ToArray()) + ">";
        }
        return type.IsNested ? TypeName(type.DeclaringType) + "+" + type.Name : type.Name;
    }

    static string Describe(MemberInfo member)
    {
        switch (member.MemberType)
        {
            case MemberTypes.Field:
            {
                var field = (FieldInfo)member;
                return MemberAccess(field.IsPublic, field.IsFamily, field.IsStatic) + "field " +
                       TypeName(field.FieldType) + " " + field.Name;
            }
            case MemberTypes.Property:
            {
                var property = (PropertyInfo)member;
                MethodInfo accessor = property.GetGetMethod(true) ?? property.GetSetMethod(true);
                string access = MemberAccess(accessor.IsPublic, accessor.IsFamily, accessor.IsStatic);
                return access + "property " + TypeName(property.PropertyType) + " " + property.Name +
                       Parameters(property.GetIndexParameters(), "[", "]") +
                       (property.CanRead ? " get" : "") + (property.CanWrite ? " set" : "");
            }
            case MemberTypes.Event:
            {
                var evt = (EventInfo)member;
                MethodInfo add = evt.GetAddMethod(true);
                return MemberAccess(add.IsPublic, add.IsFamily, add.IsStatic) + "event " +
                       TypeName(evt.EventHandlerType) + " " + evt.Name;
            }
            case MemberTypes.Constructor:
            {
                var constructor = (ConstructorInfo)member;
                return MemberAccess(constructor.IsPublic, constructor.IsFamily, constructor.IsStatic) + "constructor " +
                       constructor.Name + Parameters(constructor.GetParameters(), "(", ")");
            }
            case MemberTypes.Method:
            {
                var method = (MethodInfo)member;
                return MemberAccess(method.IsPublic, method.IsFamily, method.IsStatic) + "method " +
                       TypeName(method.ReturnType) + " " + method.Name + Parameters(method.GetParameters(), "(", ")");
            }
        }
        return member.MemberType + " " + member.Name;
    }

    static string MemberAccess(bool isPublic, bool isFamily, bool isStatic)
    {
        return (isPublic ? "public " : isFamily ? "protected " : "private ") + (isStatic ? "static " : "");
    }

    static string Parameters(ParameterInfo[] parameters, string open, string close)
    {
        var list = new List<string>();
        foreach (ParameterInfo parameter in parameters)
            list.Add(TypeName(parameter.ParameterType) + " " + parameter.Name);
        return open + string.Join(", ", list.ToArray()) + close;
    }

    // ---- the names files ---------------------------------------------------------------------

    static int CheckFile(string path, Dictionary<string, Type> byName, Assembly assembly)
    {
        string[] lines;
        try
        {
            lines = File.ReadAllLines(path);
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(path + ": cannot be read: " + e.Message);
            return 2;
        }
        int checkedNames = 0, failed = 0, malformed = 0;
        for (int n = 0; n < lines.Length; ++n)
        {
            string line = lines[n];
            int hash = line.IndexOf('#');
            if (hash >= 0)
                line = line.Substring(0, hash);
            string[] words = line.Split(new[] { ' ', '\t' }, StringSplitOptions.RemoveEmptyEntries);
            if (words.Length == 0)
                continue;
            string where = path + ":" + (n + 1) + ": ";
            if (words.Length > 2 || (words.Length == 2 && Array.IndexOf(Kinds, words[1]) < 0))
            {
                Console.WriteLine(where + "cannot read \"" + line.Trim() + "\": write NAME or NAME KIND, KIND one of " +
                                  string.Join(", ", Kinds));
                ++malformed;
                continue;
            }
            bool absent = words[0].StartsWith("!");
            string name = absent ? words[0].Substring(1) : words[0];
            string kind = words.Length == 2 ? words[1] : null;
            ++checkedNames;
            string fault = absent ? CheckAbsent(name, kind, byName) : CheckPresent(name, kind, byName, assembly);
            if (fault != null)
            {
                Console.WriteLine(where + fault);
                ++failed;
            }
        }
        Console.WriteLine(Path.GetFileName(path) + ": " + checkedNames + " names, " + (checkedNames - failed) +
                          " as expected, " + failed + " not" + (malformed > 0 ? ", " + malformed + " unreadable lines" : ""));
        return failed > 0 || malformed > 0 ? 1 : 0;
    }

    // Splits NAME into the longest leading class name the assembly holds and the member after it.
    static Type Resolve(string name, Dictionary<string, Type> byName, out string member)
    {
        member = null;
        Type whole;
        if (byName.TryGetValue(name, out whole))
            return whole;
        int dot = name.EndsWith("..ctor") ? name.Length - 6 : name.LastIndexOf('.');
        if (dot <= 0)
            return null;
        Type owner;
        if (!byName.TryGetValue(name.Substring(0, dot), out owner))
            return null;
        member = name.Substring(dot + 1);
        return owner;
    }

    static string CheckPresent(string name, string kind, Dictionary<string, Type> byName, Assembly assembly)
    {
        string member;
        Type type = Resolve(name, byName, out member);
        if (type == null)
        {
            int dot = name.LastIndexOf('.');
            string owner = dot > 0 ? name.Substring(0, dot) : name;
            return "missing: " + name + " (no class " + (dot > 0 ? owner + " or " + name : name) + " in the assembly)";
        }
        if (member == null)
        {
            if (kind != null && kind != KindOf(type) && !(kind == "nested" && type.IsNested))
                return "wrong kind: " + name + " is " + A(KindOf(type)) + ", expected " + A(kind);
            return null;
        }
        List<MemberInfo> found = Members(type, member, assembly);
        if (found.Count == 0)
            return "missing: " + name + " (" + TypeName(type) + " has no member " + member + ")";
        if (kind == null)
            return null;
        foreach (MemberInfo info in found)
            if (MemberKind(info) == kind)
                return null;
        var kinds = new List<string>();
        foreach (MemberInfo info in found)
            kinds.Add(A(MemberKind(info)));
        return "wrong kind: " + name + " is " + string.Join(" and ", kinds.ToArray()) + ", expected " + A(kind);
    }

    static string CheckAbsent(string name, string kind, Dictionary<string, Type> byName)
    {
        string member;
        Type type = Resolve(name, byName, out member);
        if (type == null)
            return null;
        if (member == null)
            return "present: " + name + " is " + A(KindOf(type)) + " of the assembly, but is listed as a name not to use";
        foreach (MemberInfo info in type.GetMember(member, Declared))
            if (kind == null || MemberKind(info) == kind)
                return "present: " + name + " is declared (" + Describe(info) + "), but is listed as a name not to use";
        return null;
    }

    // The members of that name the class declares, or a base class of the same assembly does.
    static List<MemberInfo> Members(Type type, string member, Assembly assembly)
    {
        var found = new List<MemberInfo>();
        for (Type t = type; t != null && t.Assembly == assembly; t = t.BaseType)
            found.AddRange(t.GetMember(member, Declared));
        return found;
    }

    static string A(string kind)
    {
        return ("aeiou".IndexOf(kind[0]) >= 0 ? "an " : "a ") + kind;
    }

    static string MemberKind(MemberInfo member)
    {
        switch (member.MemberType)
        {
            case MemberTypes.Field: return "field";
            case MemberTypes.Property: return "property";
            case MemberTypes.Method: return "method";
            case MemberTypes.Event: return "event";
            case MemberTypes.Constructor: return "constructor";
            case MemberTypes.NestedType: return "nested";
        }
        return member.MemberType.ToString().ToLowerInvariant();
    }
}
