# Which subsystem calls into which (targets are gamehost_<folder>). The core reaches the ordered
# registration list of gamehost_system, so it links the whole system.
gh_uses(ui gamehost_core gamehost_assets)
gh_uses(scene gamehost_assets)
gh_uses(util gamehost_ui gamehost_widgets)
gh_uses(widgets gamehost_assets)
gh_uses(update gamehost_util gamehost_ui gamehost_core gamehost_assets)
gh_uses(platform gamehost_core)
# The socket manager opens the network-wait overlay, which waits on the dispatch centre.
gh_uses(net gamehost_ui)
gh_uses(ui gamehost_net)
# The core reaches back into the whole system: the linker must see that cycle of static libraries
# often enough to resolve every member of it, whichever suite pulls it in first.
gh_uses(core gamehost_system)
set_property(TARGET gamehost_core PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
