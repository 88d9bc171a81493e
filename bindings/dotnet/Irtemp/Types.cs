using System;

namespace Irtemp
{
    /// <summary>What went wrong: the status codes of irtemp_c.h.</summary>
    public enum ErrorKind
    {
        /// <summary>The file cannot be opened or read.</summary>
        CannotRead = 1,
        /// <summary>A readable file without measurement data (a plain JPEG).</summary>
        NotRadiometric = 2,
        /// <summary>Measurement data that contradict themselves.</summary>
        Damaged = 3,
        /// <summary>An argument out of range (a frame that the file does not hold).</summary>
        InvalidArgument = 4,
        /// <summary>A measurement parameter outside its accepted range.</summary>
        ParameterRefused = 5,
        /// <summary>A value that the file's parameter block cannot hold exactly, or no room for user data.</summary>
        NotStorable = 6,
        /// <summary>The output cannot be created, written or put in place.</summary>
        CannotWrite = 7,
        /// <summary>Memory ran out.</summary>
        OutOfMemory = 8,
    }

    /// <summary>How the conversion of one pixel ended.</summary>
    public enum Outcome : byte
    {
        /// <summary>An object temperature.</summary>
        Measured = 0,
        /// <summary>The AD value lies below the calibration curve (value -4001).</summary>
        BelowCurve = 1,
        /// <summary>Above the curve (value 4001).</summary>
        AboveCurve = 2,
        /// <summary>On the curve, but no object temperature in -60 ... 4000 C (value: the curve's temperature).</summary>
        NoObjectTemperature = 3,
    }

    /// <summary>A failure of the library, with its kind and full message.</summary>
    public class IrtempException : Exception
    {
        /// <summary>A failure of this kind, with the library's message.</summary>
        public IrtempException(ErrorKind kind, string message) : base(message)
        {
            Kind = kind;
        }

        /// <summary>What went wrong.</summary>
        public ErrorKind Kind { get; private set; }
    }

    /// <summary>The measurement parameters, in the calculator's units.</summary>
    public class Parameters
    {
        /// <summary>Fraction (0.95).</summary>
        public float Emissivity { get; set; }
        /// <summary>Metres between camera and object.</summary>
        public float Distance { get; set; }
        /// <summary>Ambient (air) temperature, degrees C.</summary>
        public float Ambient { get; set; }
        /// <summary>Relative humidity as a fraction (0.6 is 60 %).</summary>
        public float Humidity { get; set; }
        /// <summary>Reflected apparent temperature, degrees C.</summary>
        public float Reflected { get; set; }
        /// <summary>Degrees C added to every object temperature.</summary>
        public float Offset { get; set; }

        internal static Parameters From(NativeParameters p)
        {
            return new Parameters
            {
                Emissivity = p.Emissivity, Distance = p.Distance, Ambient = p.Ambient,
                Humidity = p.Humidity, Reflected = p.Reflected, Offset = p.Offset,
            };
        }

        internal NativeParameters ToNative()
        {
            NativeParameters p;
            p.Emissivity = Emissivity;
            p.Distance = Distance;
            p.Ambient = Ambient;
            p.Humidity = Humidity;
            p.Reflected = Reflected;
            p.Offset = Offset;
            return p;
        }
    }

    /// <summary>What SaveAs changes; what is null is kept from the file.</summary>
    public class SaveOptions
    {
        /// <summary>The new picture (a JPEG), or null to keep the file's.</summary>
        public byte[] Picture { get; set; }
        /// <summary>The new user data (an empty array leaves empty user data), or null to keep the file's.</summary>
        public byte[] UserData { get; set; }
        /// <summary>Write the parameters in use into the copy, so that opening it measures with them.</summary>
        public bool WriteParameters { get; set; }
    }
}
