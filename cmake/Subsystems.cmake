# The edges between the system folders: gh_uses(a b c) says that src/a calls into src/b and src/c.
# Every system folder also reaches the binding layer and the engine. A folder includes only the
# folders it names here; the include-matrix test fails on any other.
gh_uses(core assets net util)
gh_uses(assets core)
gh_uses(net core ui)
gh_uses(ui core assets net)
gh_uses(update core assets ui util)
gh_uses(platform core util)
gh_uses(scene assets core)
gh_uses(util ui widgets net assets)
gh_uses(widgets assets ui scene util)
