using VortaEngine;

// A shared driver for code that holds none of its own: the first loaded object of exactly the
// driver's type, searched for until one is found and kept from then on, also once destroyed
// (harmless while the driver is inert).
public static class CabinetIOLocator
{
    static DaskUsbHid_DazuRido driver;

    public static CabinetIO GetDriver()
    {
        // A plain reference test: a destroyed driver stays cached.
        if ((object)driver == null)
        {
            Object found = Object.FindFirstObjectOfType(typeof(DaskUsbHid_DazuRido));
            driver = (object)found != null && found.GetType() == typeof(DaskUsbHid_DazuRido) ? (DaskUsbHid_DazuRido)found : null;
        }
        return driver;
    }
}
