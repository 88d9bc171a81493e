// Opens a radiometric file, reads its frame, picture and user data,
// measures, changes the emissivity and saves a copy with a note; then opens
// the copy to show what it holds. Usage: Example IN OUT
using System;
using System.Globalization;
using System.Text;
using System.Threading;
using Irtemp;

static class Example
{
    static int Main(string[] args)
    {
        Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;  // 0.85, not 0,85
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: Example IN OUT");
            return 2;
        }
        try
        {
            using (RadiometricFile file = RadiometricFile.Open(args[0]))
            {
                ushort[,] ad = file.AdFrame();
                Console.WriteLine("{0} x {1} pixels, {2} frame(s), AD {3} at the top left, picture {4} bytes, user data {5} bytes",
                                  file.Width, file.Height, file.FrameCount, ad[0, 0], file.Picture.Length, file.UserData.Length);
                Report(file);

                Parameters p = file.Parameters;
                p.Emissivity = 0.85f;
                file.Parameters = p;
                Report(file);

                file.SaveAs(args[1], new SaveOptions { UserData = Encoding.UTF8.GetBytes("checked on site"), WriteParameters = true });
            }
            using (RadiometricFile copy = RadiometricFile.Open(args[1]))
            {
                Console.WriteLine("copy: emissivity {0:F2}, user data \"{1}\"", copy.Parameters.Emissivity,
                                  Encoding.UTF8.GetString(copy.UserData));
            }
            return 0;
        }
        catch (IrtempException e)
        {
            Console.Error.WriteLine("{0}: {1}", e.Kind, e.Message);
            return 1;
        }
    }

    // The centre pixel and the hottest measured one.
    static void Report(RadiometricFile file)
    {
        float[,] t = file.Temperatures();
        Outcome[,] outcomes = file.Outcomes();
        float hottest = float.MinValue;
        for (int y = 0; y < file.Height; ++y)
            for (int x = 0; x < file.Width; ++x)
                if (outcomes[y, x] == Outcome.Measured && t[y, x] > hottest) hottest = t[y, x];
        Console.WriteLine("emissivity {0:F2}: centre {1:F2} C, hottest {2:F2} C", file.Parameters.Emissivity,
                          t[file.Height / 2, file.Width / 2], hottest);
    }
}
