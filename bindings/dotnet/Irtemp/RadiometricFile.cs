// A radiometric image file, opened for measuring, over the C interface
// (irtemp_c.h). Each call is made under the object's lock, since a file may
// be used by one thread at a time; separate files work on separate threads
// at once.
using System;
using System.Runtime.InteropServices;

namespace Irtemp
{
    /// <summary>A radiometric image file, read whole when opened; Dispose frees it.</summary>
    public sealed class RadiometricFile : IDisposable
    {
        private readonly FileHandle _handle;
        private readonly object _lock = new object();

        private RadiometricFile(FileHandle handle)
        {
            _handle = handle;
        }

        /// <summary>The library's version, "MAJOR.MINOR.PATCH".</summary>
        public static string Version
        {
            get { return Native.Utf8Text(Native.irtemp_version()); }
        }

        /// <summary>Opens and reads the whole file at path.</summary>
        /// <exception cref="IrtempException">CannotRead, NotRadiometric, Damaged.</exception>
        public static RadiometricFile Open(string path)
        {
            FileHandle handle;
            int status = Native.irtemp_open(Native.Utf8Path(path), out handle);
            return Opened(status, handle);
        }

        /// <summary>The same for a file's bytes (copied).</summary>
        public static RadiometricFile FromBytes(byte[] data)
        {
            if (data == null) throw new ArgumentNullException("data");
            FileHandle handle;
            int status = Native.irtemp_open_memory(data, (UIntPtr)data.Length, out handle);
            return Opened(status, handle);
        }

        private static RadiometricFile Opened(int status, FileHandle handle)
        {
            if (status != 0)
            {
                string message = Native.Utf8Text(Native.irtemp_error_message());
                handle.Dispose();
                throw new IrtempException((ErrorKind)status, message);
            }
            return new RadiometricFile(handle);
        }

        /// <summary>The frame's width in pixels.</summary>
        public int Width
        {
            get { lock (_lock) { return Native.irtemp_width(Live()); } }
        }

        /// <summary>The frame's height in pixels.</summary>
        public int Height
        {
            get { lock (_lock) { return Native.irtemp_height(Live()); } }
        }

        /// <summary>The frames of the file: n for a sequence, 1 for any other file.</summary>
        public int FrameCount
        {
            get { lock (_lock) { return Native.irtemp_frame_count(Live()); } }
        }

        /// <summary>The AD values of a frame, [row, column] from the top left.</summary>
        public ushort[,] AdFrame(int frame = 0)
        {
            lock (_lock)
            {
                FileHandle h = Live();
                ushort[] values = new ushort[Pixels(h)];
                Native.Check(Native.irtemp_ad_frame(h, frame, values, (UIntPtr)values.Length));
                return Grid(values, sizeof(ushort), new ushort[Native.irtemp_height(h), Native.irtemp_width(h)]);
            }
        }

        /// <summary>The temperatures of a frame (degrees C), exactly getSpotTemp's values under the parameters in use.</summary>
        public float[,] Temperatures(int frame = 0)
        {
            lock (_lock)
            {
                FileHandle h = Live();
                float[] values = new float[Pixels(h)];
                Native.Check(Native.irtemp_temperatures(h, frame, values, null, (UIntPtr)values.Length));
                return Grid(values, sizeof(float), new float[Native.irtemp_height(h), Native.irtemp_width(h)]);
            }
        }

        /// <summary>How the conversion of each pixel of a frame ended.</summary>
        public Outcome[,] Outcomes(int frame = 0)
        {
            lock (_lock)
            {
                FileHandle h = Live();
                int n = Pixels(h);
                float[] values = new float[n];
                byte[] outcomes = new byte[n];
                Native.Check(Native.irtemp_temperatures(h, frame, values, outcomes, (UIntPtr)n));
                int width = Native.irtemp_width(h);
                Outcome[,] grid = new Outcome[Native.irtemp_height(h), width];
                for (int i = 0; i < n; ++i) grid[i / width, i % width] = (Outcome)outcomes[i];
                return grid;
            }
        }

        /// <summary>The parameters in use; set: applied to every frame, or refused as a whole (ParameterRefused).</summary>
        public Parameters Parameters
        {
            get
            {
                lock (_lock)
                {
                    NativeParameters p;
                    Native.Check(Native.irtemp_get_parameters(Live(), out p));
                    return Parameters.From(p);
                }
            }
            set
            {
                if (value == null) throw new ArgumentNullException("value");
                lock (_lock)
                {
                    NativeParameters p = value.ToNative();
                    Native.Check(Native.irtemp_set_parameters(Live(), ref p));
                }
            }
        }

        /// <summary>The picture in front of the measurement data (a JPEG).</summary>
        public byte[] Picture
        {
            get { lock (_lock) { return Block(true); } }
        }

        /// <summary>The user data; an empty array when the file has none.</summary>
        public byte[] UserData
        {
            get { lock (_lock) { return Block(false); } }
        }

        /// <summary>Writes a copy to path, replacing it whole or not at all (path may be this file).</summary>
        /// <exception cref="IrtempException">NotStorable, CannotWrite.</exception>
        public void SaveAs(string path, SaveOptions options = null)
        {
            byte[] name = Native.Utf8Path(path);
            byte[] picture = options != null ? options.Picture : null;
            byte[] userData = options != null ? options.UserData : null;
            lock (_lock)
            {
                FileHandle h = Live();
                GCHandle pinnedPicture = Pin(picture);
                GCHandle pinnedUserData = Pin(userData);
                try
                {
                    NativeSaveOptions o;
                    o.KeepPicture = picture == null ? 1 : 0;
                    o.Picture = picture == null ? IntPtr.Zero : pinnedPicture.AddrOfPinnedObject();
                    o.PictureSize = (UIntPtr)(picture == null ? 0 : picture.Length);
                    o.KeepUserData = userData == null ? 1 : 0;
                    o.UserData = userData == null ? IntPtr.Zero : pinnedUserData.AddrOfPinnedObject();
                    o.UserDataSize = (UIntPtr)(userData == null ? 0 : userData.Length);
                    o.WriteParameters = options != null && options.WriteParameters ? 1 : 0;
                    Native.Check(Native.irtemp_save_as(h, name, ref o));
                }
                finally
                {
                    if (pinnedPicture.IsAllocated) pinnedPicture.Free();
                    if (pinnedUserData.IsAllocated) pinnedUserData.Free();
                }
            }
        }

        /// <summary>Frees the file; the object cannot be used afterwards.</summary>
        public void Dispose()
        {
            lock (_lock) { _handle.Dispose(); }
        }

        private FileHandle Live()
        {
            if (_handle.IsClosed) throw new ObjectDisposedException("RadiometricFile");
            return _handle;
        }

        private static int Pixels(FileHandle h)
        {
            return Native.irtemp_width(h) * Native.irtemp_height(h);
        }

        private static T[,] Grid<T>(T[] values, int size, T[,] grid)
        {
            Buffer.BlockCopy(values, 0, grid, 0, values.Length * size);
            return grid;
        }

        // An empty array has no first element to point at: a one-byte array
        // stands in for it (its size stays 0).
        private static GCHandle Pin(byte[] bytes)
        {
            if (bytes == null) return default(GCHandle);
            return GCHandle.Alloc(bytes.Length > 0 ? bytes : new byte[1], GCHandleType.Pinned);
        }

        private byte[] Block(bool picture)
        {
            IntPtr data;
            UIntPtr size;
            FileHandle h = Live();
            Native.Check(picture ? Native.irtemp_picture(h, out data, out size) : Native.irtemp_user_data(h, out data, out size));
            byte[] bytes = new byte[(int)size];
            if (bytes.Length > 0) Marshal.Copy(data, bytes, 0, bytes.Length);
            return bytes;
        }
    }
}
