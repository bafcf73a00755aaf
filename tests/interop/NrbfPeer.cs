// The peer of the save-file interop tests: the platform's own object serializer (BinaryFormatter)
// writing and reading a User record of the shape the game saves.
//
//   NrbfPeer name                       prints this program's full library name
//   NrbfPeer write FILE VALUES          writes a User with these values to FILE
//   NrbfPeer read FILE                  reads FILE (through a binder that admits only "User") and
//                                       prints the library name found, then the values
//
// VALUES is one argument: "coins;potion;scores;stars;powerups;powerupsIndex" with the potion as the
// eight hex digits of its 4-byte float and each array as comma-separated integers.
using System;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

[assembly: AssemblyVersion("1.0.0.0")]

// The field order is the order the game writes its members in.
[Serializable]
public class User {
    public int[] m_levelScores;
    public int[] m_levelStars;
    public int[] m_powerups;
    public int[] m_powerupsIndex;
    public int m_currCoins;
    public float m_currPotion;
}

// Admits the one record type of a save, from whatever library the file names.
sealed class UserBinder : SerializationBinder {
    public string LibraryName;

    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName != "User") throw new SerializationException("not a saved game: type " + typeName);
        LibraryName = assemblyName;
        return typeof(User);
    }
}

static class NrbfPeer {
    static int[] Ints(string list) {
        return list.Split(',').Select(s => int.Parse(s, CultureInfo.InvariantCulture)).ToArray();
    }

    static string Join(int[] values) {
        return string.Join(",", values.Select(v => v.ToString(CultureInfo.InvariantCulture)));
    }

    static User Parse(string text) {
        string[] parts = text.Split(';');
        if (parts.Length != 6) throw new ArgumentException("VALUES needs six parts: " + text);
        uint bits = uint.Parse(parts[1], NumberStyles.HexNumber, CultureInfo.InvariantCulture);
        return new User {
            m_currCoins = int.Parse(parts[0], CultureInfo.InvariantCulture),
            m_currPotion = BitConverter.ToSingle(BitConverter.GetBytes(bits), 0),
            m_levelScores = Ints(parts[2]),
            m_levelStars = Ints(parts[3]),
            m_powerups = Ints(parts[4]),
            m_powerupsIndex = Ints(parts[5]),
        };
    }

    static string Format(User u) {
        uint bits = BitConverter.ToUInt32(BitConverter.GetBytes(u.m_currPotion), 0);
        return string.Format(CultureInfo.InvariantCulture, "{0};{1:x8};{2};{3};{4};{5}", u.m_currCoins, bits,
                             Join(u.m_levelScores), Join(u.m_levelStars), Join(u.m_powerups),
                             Join(u.m_powerupsIndex));
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 1 && args[0] == "name") {
                Console.WriteLine(typeof(User).Assembly.FullName);
                return 0;
            }
            if (args.Length == 3 && args[0] == "write") {
                User u = Parse(args[2]);
                using (FileStream f = File.Create(args[1])) new BinaryFormatter().Serialize(f, u);
                return 0;
            }
            if (args.Length == 2 && args[0] == "read") {
                var binder = new UserBinder();
                var formatter = new BinaryFormatter { Binder = binder };
                object root;
                using (FileStream f = File.OpenRead(args[1])) root = formatter.Deserialize(f);
                User u = root as User;
                if (u == null) throw new SerializationException("the root is not a User");
                Console.WriteLine(binder.LibraryName);
                Console.WriteLine(Format(u));
                return 0;
            }
            Console.Error.WriteLine("usage: NrbfPeer name | write FILE VALUES | read FILE");
            return 64;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
