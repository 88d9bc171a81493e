// The functions of irtemp_c.h, as the runtime calls them. Paths go in as
// UTF-8 bytes (the marshaller's own string conversion would use the ANSI
// code page on Windows); texts come back as UTF-8.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Irtemp
{
    internal sealed class FileHandle : SafeHandle
    {
        private FileHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid
        {
            get { return handle == IntPtr.Zero; }
        }

        protected override bool ReleaseHandle()
        {
            Native.irtemp_close(handle);
            return true;
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeParameters
    {
        public float Emissivity, Distance, Ambient, Humidity, Reflected, Offset;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeSaveOptions
    {
        public IntPtr Picture;
        public UIntPtr PictureSize;
        public IntPtr UserData;
        public UIntPtr UserDataSize;
        public int KeepPicture;
        public int KeepUserData;
        public int WriteParameters;
    }

    internal static class Native
    {
        private const string Library = "irtemp_c";
        private const CallingConvention Call = CallingConvention.Cdecl;

        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr irtemp_error_message();

        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr irtemp_version();

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_open(byte[] path, out FileHandle file);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_open_memory(byte[] data, UIntPtr size, out FileHandle file);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern void irtemp_close(IntPtr file);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_width(FileHandle file);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_height(FileHandle file);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_frame_count(FileHandle file);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_ad_frame(FileHandle file, int frame, [Out] ushort[] output, UIntPtr count);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_temperatures(FileHandle file, int frame, [Out] float[] output,
                                                       [Out] byte[] outcomes, UIntPtr count);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_get_parameters(FileHandle file, out NativeParameters output);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_set_parameters(FileHandle file, ref NativeParameters parameters);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_picture(FileHandle file, out IntPtr data, out UIntPtr size);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_user_data(FileHandle file, out IntPtr data, out UIntPtr size);

        [DllImport(Library, CallingConvention = Call)]
        internal static extern int irtemp_save_as(FileHandle file, byte[] path, ref NativeSaveOptions options);

        internal static byte[] Utf8Path(string path)
        {
            if (path == null) throw new ArgumentNullException("path");
            byte[] text = Encoding.UTF8.GetBytes(path);
            byte[] terminated = new byte[text.Length + 1];
            Buffer.BlockCopy(text, 0, terminated, 0, text.Length);
            return terminated;
        }

        internal static string Utf8Text(IntPtr text)
        {
            if (text == IntPtr.Zero) return "";
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0) ++length;
            byte[] bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return Encoding.UTF8.GetString(bytes);
        }

        // A failed call's status as an exception, with the calling thread's
        // message; read at once, before any other call of this thread.
        internal static void Check(int status)
        {
            if (status != 0) throw new IrtempException((ErrorKind)status, Utf8Text(irtemp_error_message()));
        }
    }
}
