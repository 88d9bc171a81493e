// The .NET binding's tests, run in the directory of the C interface's
// fixture files (tests/c_interface/c_fixtures.h): every value is checked
// against the shipped exports (libirtemp, irtemp.dll), bit for bit. Prints
// each failure and ends on "N passed, N failed"; the exit code is the
// number of failed tests.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;
using Irtemp;

static class Exports
{
    [StructLayout(LayoutKind.Sequential)]
    public struct IRParaSetup
    {
        public float Emissivity, EnvTemp, Humidity, ReflectTemp, Distance, TempOffset, Reserved1, Reserved2;
    }

    [DllImport("irtemp", CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr FPGA_open(byte[] name);

    [DllImport("irtemp", CallingConvention = CallingConvention.Cdecl)]
    public static extern int FPGA_close(IntPtr handle);

    [DllImport("irtemp", CallingConvention = CallingConvention.Cdecl)]
    public static extern float getSpotTemp(IntPtr handle, ushort ad);

    [DllImport("irtemp", CallingConvention = CallingConvention.Cdecl)]
    public static extern IRParaSetup getIRParaSetup(IntPtr handle);

    [DllImport("irtemp", CallingConvention = CallingConvention.Cdecl)]
    public static extern void setIRParaSetup(IntPtr handle, IRParaSetup para);

    // The exports print trace lines through the C library's buffered
    // standard output; flushed after each test, they stand in front of its
    // result line.
    [DllImport("libc", EntryPoint = "fflush", CallingConvention = CallingConvention.Cdecl)]
    private static extern int fflush(IntPtr stream);

    public static void FlushTraces()
    {
        fflush(IntPtr.Zero);
    }

    public static IntPtr Open(string name, Parameters applied = null)
    {
        IntPtr h = FPGA_open(Encoding.UTF8.GetBytes(name + "\0"));
        if (h == IntPtr.Zero) throw new Exception("FPGA_open(" + name + ") failed");
        if (applied != null)
        {
            IRParaSetup p = getIRParaSetup(h);
            p.Emissivity = applied.Emissivity;
            p.EnvTemp = applied.Ambient;
            p.Humidity = applied.Humidity;
            p.ReflectTemp = applied.Reflected;
            p.Distance = applied.Distance;
            p.TempOffset = applied.Offset;
            setIRParaSetup(h, p);
        }
        return h;
    }
}

static class Program
{
    const string Sound = "sound.irt", NoUserData = "no_user_data.irt", Cut = "cut.irt", Plain = "plain.jpg";
    const string Sequence = "sequence.irt";
    const int PictureLength = 1000, UserDataLength = 64, Width = 160, Height = 120;
    static readonly string[] SequenceFrames = { "sequence_0.irt", "sequence_1.irt", "sequence_2.irt" };

    static readonly Parameters Given = new Parameters
    {
        Emissivity = 0.8f, Distance = 3.0f, Ambient = 20.0f, Humidity = 0.5f, Reflected = 30.0f, Offset = 1.5f,
    };

    static void Expect(bool condition, string what)
    {
        if (!condition) throw new Exception("expected " + what);
    }

    static void ExpectEqual<T>(T actual, T expected, string what)
    {
        if (!EqualityComparer<T>.Default.Equals(actual, expected))
            throw new Exception(what + " is " + actual + ", expected " + expected);
    }

    static IrtempException ExpectFailure(Action action, ErrorKind kind, params string[] parts)
    {
        try
        {
            action();
        }
        catch (IrtempException e)
        {
            ExpectEqual(e.Kind, kind, "the kind of \"" + e.Message + "\"");
            foreach (string part in parts) Expect(e.Message.Contains(part), "\"" + part + "\" in \"" + e.Message + "\"");
            return e;
        }
        throw new Exception("expected an IrtempException of kind " + kind);
    }

    static byte PicturePattern(int i) { return (byte)(i == 0 ? 0xFF : i == 1 ? 0xD8 : i * 7 + 3); }
    static byte UserDataPattern(int i) { return (byte)(i * 13 + 1); }

    static uint Bits(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0); }

    // Frame `frame` of the file measures as the exports measure the oracle file.
    static void ExpectExportsTemperatures(RadiometricFile file, int frame, string oracle, Parameters applied = null)
    {
        ushort[,] ad = file.AdFrame(frame);
        float[,] temps = file.Temperatures(frame);
        Outcome[,] outcomes = file.Outcomes(frame);
        IntPtr h = Exports.Open(oracle, applied);
        try
        {
            for (int y = 0; y < Height; ++y)
            {
                for (int x = 0; x < Width; ++x)
                {
                    float expected = Exports.getSpotTemp(h, ad[y, x]);
                    if (Bits(temps[y, x]) != Bits(expected))
                        throw new Exception(oracle + " frame " + frame + " (" + x + ", " + y + "): " + temps[y, x].ToString("R") +
                                            ", getSpotTemp " + expected.ToString("R"));
                    Outcome o = outcomes[y, x];
                    Expect(o == Outcome.BelowCurve ? expected == -4001.0f : o == Outcome.AboveCurve ? expected == 4001.0f
                                                                          : o == Outcome.Measured || o == Outcome.NoObjectTemperature,
                           "an outcome that fits " + expected);
                }
            }
        }
        finally
        {
            Exports.FPGA_close(h);
        }
    }

    static void Opening()
    {
        var cases = new[]
        {
            new { Name = Sound, Kind = (ErrorKind?)null, Frames = 1, Part = "" },
            new { Name = Sequence, Kind = (ErrorKind?)null, Frames = 3, Part = "" },
            new { Name = Cut, Kind = (ErrorKind?)ErrorKind.Damaged, Frames = 0, Part = "damaged" },
            new { Name = Plain, Kind = (ErrorKind?)ErrorKind.NotRadiometric, Frames = 0, Part = "without measurement data" },
            new { Name = "missing.irt", Kind = (ErrorKind?)ErrorKind.CannotRead, Frames = 0, Part = "cannot read missing.irt" },
        };
        foreach (var c in cases)
        {
            if (c.Kind == null)
            {
                using (RadiometricFile f = RadiometricFile.Open(c.Name))
                using (RadiometricFile m = RadiometricFile.FromBytes(File.ReadAllBytes(c.Name)))
                {
                    ExpectEqual(f.Width, Width, "Width");
                    ExpectEqual(f.Height, Height, "Height");
                    ExpectEqual(f.FrameCount, c.Frames, c.Name + " FrameCount");
                    ExpectEqual(m.FrameCount, c.Frames, c.Name + " FrameCount from bytes");
                }
                continue;
            }
            ExpectFailure(() => RadiometricFile.Open(c.Name), c.Kind.Value, c.Part, c.Name);
            if (File.Exists(c.Name)) ExpectFailure(() => RadiometricFile.FromBytes(File.ReadAllBytes(c.Name)), c.Kind.Value, c.Part);
        }
        ExpectFailure(() => RadiometricFile.FromBytes(new byte[0]), ErrorKind.NotRadiometric);
        Expect(RadiometricFile.Version.Split('.').Length == 3, "a version MAJOR.MINOR.PATCH, not " + RadiometricFile.Version);
    }

    static void Frames()
    {
        using (RadiometricFile f = RadiometricFile.Open(Sound))
        using (RadiometricFile seq = RadiometricFile.Open(Sequence))
        {
            ushort[,] ad = f.AdFrame();
            for (int i = 0; i < Width * Height; ++i) ExpectEqual((int)ad[i / Width, i % Width], 9000 + 7 * i % 22000, "AD " + i);
            ExpectExportsTemperatures(f, 0, Sound);
            Outcome[,] outcomes = f.Outcomes();
            var seen = outcomes.Cast<Outcome>().Distinct().ToList();
            Expect(seen.Contains(Outcome.Measured) && seen.Contains(Outcome.BelowCurve) && seen.Contains(Outcome.AboveCurve),
                   "the frame to reach below and above the curve");
            for (int frame = 0; frame < SequenceFrames.Length; ++frame)
            {
                ExpectEqual((int)seq.AdFrame(frame)[0, 0], 9000 + 500 * frame, "frame " + frame + "'s first AD value");
                ExpectExportsTemperatures(seq, frame, SequenceFrames[frame]);
            }
            ExpectFailure(() => seq.AdFrame(3), ErrorKind.InvalidArgument, "frame 3 does not exist");
            ExpectFailure(() => f.Temperatures(-1), ErrorKind.InvalidArgument, "frame -1 does not exist");
        }
    }

    static void ParameterValues()
    {
        using (RadiometricFile f = RadiometricFile.Open(Sound))
        using (RadiometricFile seq = RadiometricFile.Open(Sequence))
        {
            IntPtr h = Exports.Open(Sound);
            Exports.IRParaSetup stored = Exports.getIRParaSetup(h);
            Exports.FPGA_close(h);
            Parameters p = f.Parameters;
            ExpectEqual(Bits(p.Emissivity), Bits(stored.Emissivity), "Emissivity");
            ExpectEqual(Bits(p.Distance), Bits(stored.Distance), "Distance");
            ExpectEqual(Bits(p.Ambient), Bits(stored.EnvTemp), "Ambient");
            ExpectEqual(Bits(p.Humidity), Bits(stored.Humidity), "Humidity");
            ExpectEqual(Bits(p.Reflected), Bits(stored.ReflectTemp), "Reflected");
            ExpectEqual(Bits(p.Offset), Bits(stored.TempOffset), "Offset");

            f.Parameters = Given;
            ExpectEqual(f.Parameters.Emissivity, 0.8f, "Emissivity after the change");
            ExpectExportsTemperatures(f, 0, Sound, Given);

            var refused = new Parameters { Emissivity = 1.5f, Distance = 3.0f, Ambient = 20.0f, Humidity = 2.0f, Reflected = 30.0f };
            ExpectFailure(() => { f.Parameters = refused; }, ErrorKind.ParameterRefused, "emissivity 1.5", "humidity 2",
                          "0.001 to below 1.001");
            ExpectEqual(f.Parameters.Humidity, 0.5f, "Humidity after a refusal");

            seq.Temperatures(1);
            seq.Parameters = Given;
            for (int frame = 0; frame < SequenceFrames.Length; ++frame) ExpectExportsTemperatures(seq, frame, SequenceFrames[frame], Given);
        }
    }

    static void Blocks()
    {
        using (RadiometricFile f = RadiometricFile.Open(Sound))
        using (RadiometricFile bare = RadiometricFile.Open(NoUserData))
        {
            byte[] picture = f.Picture;
            ExpectEqual(picture.Length, PictureLength, "Picture.Length");
            for (int i = 0; i < picture.Length; ++i) ExpectEqual(picture[i], PicturePattern(i), "picture byte " + i);
            byte[] user = f.UserData;
            ExpectEqual(user.Length, UserDataLength, "UserData.Length");
            for (int i = 0; i < user.Length; ++i) ExpectEqual(user[i], UserDataPattern(i), "user data byte " + i);
            ExpectEqual(bare.UserData.Length, 0, "UserData.Length of a file without");
        }
    }

    static void Saving()
    {
        byte[] note = Encoding.UTF8.GetBytes("checked on site");
        using (RadiometricFile f = RadiometricFile.Open(Sound))
        {
            f.SaveAs("dotnet_plain.irt");
            Expect(File.ReadAllBytes("dotnet_plain.irt").SequenceEqual(File.ReadAllBytes(Sound)), "a byte-for-byte copy");

            f.Parameters = Given;
            f.SaveAs("dotnet_note.irt", new SaveOptions { UserData = note, WriteParameters = true });
            using (RadiometricFile copy = RadiometricFile.Open("dotnet_note.irt"))
            {
                ExpectEqual(copy.Parameters.Emissivity, 0.8f, "the copy's emissivity");
                Expect(copy.UserData.SequenceEqual(note), "the note in the copy");
                Expect(copy.Picture.SequenceEqual(f.Picture), "the picture kept");
                Expect(copy.Temperatures().Cast<float>().SequenceEqual(f.Temperatures().Cast<float>()), "the same temperatures");
            }

            byte[] picture = { 0xFF, 0xD8, 1, 2, 0xFF, 0xD9 };
            f.SaveAs("dotnet_picture.irt", new SaveOptions { Picture = picture, UserData = new byte[0] });
            using (RadiometricFile copy = RadiometricFile.Open("dotnet_picture.irt"))
            {
                Expect(copy.Picture.SequenceEqual(picture), "the new picture");
                ExpectEqual(copy.UserData.Length, 0, "empty user data");
                ExpectEqual(copy.Parameters.Emissivity, 0.95f, "the stored emissivity (WriteParameters not asked)");
            }

            f.Parameters = new Parameters { Emissivity = 0.805f, Distance = 3.0f, Ambient = 20.0f, Humidity = 0.5f, Reflected = 30.0f };
            ExpectFailure(() => f.SaveAs("dotnet_unstorable.irt", new SaveOptions { WriteParameters = true }), ErrorKind.NotStorable,
                          "emissivity");
            Expect(!File.Exists("dotnet_unstorable.irt"), "nothing written");
            ExpectFailure(() => f.SaveAs("no_such_dir/x.irt"), ErrorKind.CannotWrite, "no_such_dir/x.irt");

            f.SaveAs("dotnet k\u00e4lte.irt");
            using (RadiometricFile copy = RadiometricFile.Open("dotnet k\u00e4lte.irt"))
            {
                ExpectEqual(copy.FrameCount, 1, "the copy under a name with a non-ASCII letter");
            }
        }
    }

    static void Lifetime()
    {
        RadiometricFile f = RadiometricFile.Open(Sound);
        f.Dispose();
        f.Dispose();
        try
        {
            int w = f.Width;
            throw new Exception("a disposed file gave Width " + w);
        }
        catch (ObjectDisposedException)
        {
        }
    }

    static void Threads()
    {
        string seen = null;
        var thread = new Thread(() =>
        {
            try { RadiometricFile.Open("missing-in-thread.irt"); }
            catch (IrtempException e) { seen = e.Message; }
        });
        ExpectFailure(() =>
        {
            try { RadiometricFile.Open("missing-in-main.irt"); }
            finally { thread.Start(); thread.Join(); }
        }, ErrorKind.CannotRead, "missing-in-main.irt");
        Expect(seen != null && seen.Contains("missing-in-thread.irt"), "the thread's own message, not " + seen);

        var files = new[] { Sound, Sequence, Sound, Sequence };
        var results = new float[files.Length][,];
        var threads = files.Select((name, k) => new Thread(() =>
        {
            using (RadiometricFile f = RadiometricFile.Open(name))
            {
                for (int round = 0; round < 10; ++round) results[k] = f.Temperatures();
            }
        })).ToList();
        threads.ForEach(t => t.Start());
        threads.ForEach(t => t.Join());
        using (RadiometricFile sound = RadiometricFile.Open(Sound))
        {
            Expect(results[0].Cast<float>().SequenceEqual(sound.Temperatures().Cast<float>()), "the same temperatures on a thread");
        }
    }

    static int Main(string[] args)
    {
        if (args.Length == 1) Directory.SetCurrentDirectory(args[0]);
        var tests = new List<KeyValuePair<string, Action>>
        {
            new KeyValuePair<string, Action>("Opening", Opening),
            new KeyValuePair<string, Action>("Frames", Frames),
            new KeyValuePair<string, Action>("Parameters", ParameterValues),
            new KeyValuePair<string, Action>("Blocks", Blocks),
            new KeyValuePair<string, Action>("Saving", Saving),
            new KeyValuePair<string, Action>("Lifetime", Lifetime),
            new KeyValuePair<string, Action>("Threads", Threads),
        };
        int passed = 0, failed = 0;
        foreach (var test in tests)
        {
            Console.Out.Flush();
            try
            {
                test.Value();
                Exports.FlushTraces();
                ++passed;
                Console.WriteLine("passed: " + test.Key);
            }
            catch (Exception e)
            {
                ++failed;
                Exports.FlushTraces();
                Console.WriteLine("FAILED: " + test.Key + ": " + e.Message);
            }
        }
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed;
    }
}
