using System;
using System.Reflection;

// StandinCheck.exe ASSEMBLY CLASS...: each named class of the assembly declares fields only (no
// method, constructor with a body of its own aside, property, event or nested type); prints each
// class with its fields, one line a class, and exits 1 naming the first member that is not a
// field, or a class the assembly lacks.
public static class StandinCheck
{
    const BindingFlags Declared = BindingFlags.DeclaredOnly | BindingFlags.Instance | BindingFlags.Static |
                                  BindingFlags.Public | BindingFlags.NonPublic;

    public static int Main(string[] args)
    {
        if (args.Length < 1)
        {
            Console.Error.WriteLine("usage: StandinCheck.exe ASSEMBLY CLASS...");
            return 2;
        }
        Assembly assembly = Assembly.LoadFrom(args[0]);
        int failed = 0;
        for (int i = 1; i < args.Length; ++i)
        {
            Type type = assembly.GetType(args[i]);
            if (type == null)
            {
                Console.WriteLine(args[i] + ": not in " + args[0]);
                failed = 1;
                continue;
            }
            string fields = "";
            foreach (MemberInfo member in type.GetMembers(Declared))
            {
                FieldInfo field = member as FieldInfo;
                if (field != null)
                {
                    fields += " " + field.FieldType.Name + " " + field.Name;
                    continue;
                }
                ConstructorInfo constructor = member as ConstructorInfo;
                // The compiler's default constructor, which only sets the fields' initial values.
                if (constructor != null && !constructor.IsStatic && constructor.GetParameters().Length == 0)
                    continue;
                Console.WriteLine(type.Name + ": " + member.MemberType + " " + member.Name + " is not a field");
                failed = 1;
            }
            Console.WriteLine("stand-in " + type.Name + " : " + type.BaseType.Name + " fields:" + (fields == "" ? " none" : fields));
        }
        return failed;
    }
}
